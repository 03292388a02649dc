/*
 * Shows a modal message box on the X display through libxcb, which is opened at run time with
 * dlopen, so a missing library only means no box. ShowMessageBox checks DISPLAY, loads the entry
 * points into a TXcb, connects, and hands both to a TBox. TBox's Show turns the UTF-8 message into
 * 16-bit characters, wraps them into lines, and sizes and names a centred window from the font's
 * metrics. It then maps the window and blocks in its event loop. The loop repaints on exposure and
 * returns on any key, on a click inside the OK rectangle or on the window manager's delete
 * request.
 */
#include "installer/loader/LoaderBox.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

namespace loader {

namespace {

// The most characters one line holds; the window's width follows the widest line.
constexpr size_t kLineChars = 72;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr std::uint32_t kFace = 0xD4D0C8;  // the classic button face

// The entries of libxcb the box uses.
#define QX_XCB_ENTRIES(X) \
  X(xcb_connect) \
  X(xcb_connection_has_error) \
  X(xcb_disconnect) \
  X(xcb_get_setup) \
  X(xcb_setup_roots_iterator) \
  X(xcb_generate_id) \
  X(xcb_create_window) \
  X(xcb_change_property) \
  X(xcb_intern_atom) \
  X(xcb_intern_atom_reply) \
  X(xcb_open_font_checked) \
  X(xcb_request_check) \
  X(xcb_query_font) \
  X(xcb_query_font_reply) \
  X(xcb_create_gc) \
  X(xcb_map_window) \
  X(xcb_flush) \
  X(xcb_wait_for_event) \
  X(xcb_image_text_8) \
  X(xcb_image_text_16) \
  X(xcb_poly_rectangle)

// The entries of libxcb the box uses, looked up by name.
struct TXcb {
  void* library = nullptr;
// Each entry is a pointer of exactly the type of the libxcb function it is named after, so calls
// through it are checked against the header.
#define QX_XCB(name) decltype(&::name) name = nullptr;
  QX_XCB_ENTRIES(QX_XCB)
#undef QX_XCB

  bool Load() {
    // RTLD_NOW resolves every symbol at once, and RTLD_LOCAL keeps them out of the global symbol
    // scope.
    library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
      return false;
    bool all = true;
    // Every entry is looked up even after a miss, and all turns false on the first null, so Load
    // fails when any one entry is absent.
    const auto find = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library, name));
      all = all && entry != nullptr;
    };
#define QX_XCB(name) find(name, #name);
    QX_XCB_ENTRIES(QX_XCB)
#undef QX_XCB
    return all;
  }
  // In ShowMessageBox the TXcb outlives the connection, which is disconnected before the library
  // is closed here.
  ~TXcb() {
    if (library != nullptr)
      ::dlclose(library);
  }
};

using TText = std::u16string;

// The characters of UTF-8 text (those beyond 16 bits, and broken bytes,
// as "?").
TText Characters(const std::string& text) {
  TText out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // more is the count of continuation bytes the lead announces, or -1 for a byte that cannot
    // lead (a continuation byte, or 0xF8 and above).
    int more = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
    std::uint32_t code = more == 0 ? c : more == 1 ? (c & 0x1f) : more == 2 ? (c & 0x0f) : (c & 0x07);
    size_t next = i + 1;
    for (int k = 0; k < more; ++k, ++next) {
      if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xc0) != 0x80) {
        more = -1;
        break;
      }
      code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3f);
    }
    // For example, C3 A9 gives more 1 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9, one
    // character; a four-byte sequence always ends above 0xFFFF and becomes a single '?'.
    out.push_back(more < 0 || code > 0xffff ? u'?' : static_cast<char16_t>(code));
    // A broken sequence skips only its lead byte, so the bytes after it are read again as new
    // leads.
    i = more < 0 ? i + 1 : next;
  }
  return out;
}

// The message in lines of at most kLineChars characters, broken at blanks
// where it can be (a longer word, such as a path, is cut).
std::vector<TText> Lines(const TText& message) {
  std::vector<TText> lines;
  size_t at = 0;
  while (at < message.size()) {
    // For example, a 100-character message without newlines has end 72; a blank at 65 makes the
    // first line characters 0 to 64, and without any blank after at the word is cut at 72.
    size_t end = std::min(message.size(), at + kLineChars);
    const size_t newline = message.find('\n', at);
    if (newline != std::string::npos && newline < end) {
      end = newline;
    } else if (end < message.size()) {
      // The search from end also finds a blank exactly at end; blank > at keeps the line from
      // being empty.
      const size_t blank = message.rfind(' ', end);
      if (blank != std::string::npos && blank > at)
        end = blank;
    }
    lines.push_back(message.substr(at, end - at));
    at = end;
    // Blanks and newlines between lines are dropped, so several newlines in a row give no empty
    // line.
    while (at < message.size() && (message[at] == ' ' || message[at] == '\n'))
      ++at;
  }
  return lines;
}

class TBox {
 public:
  TBox(TXcb& x, xcb_connection_t* c) : x_(x), c_(c) {}

  // OpenFont must run before the layout, which takes its sizes from the font, and the window must
  // exist before Name sets properties on it and the graphics context is made for it. Show returns
  // false when there is no screen or font, otherwise true once Loop ends.
  bool Show(const std::string& title, const std::string& message) {
    xcb_screen_t* screen = x_.xcb_setup_roots_iterator(x_.xcb_get_setup(c_)).data;
    if (screen == nullptr || !OpenFont())
      return false;
    lines_ = Lines(Characters(message));
    size_t widest = 0;
    for (const TText& line : lines_)
      widest = std::max(widest, line.size());
    // For example, ascent 11 and descent 2 give lineHeight 15 and buttonHeight 25; a widest line
    // of 72 characters at width 6 gives 432 + 32 = 464 pixels, and three lines give 16 + 45 + 16 +
    // 25 + 16 = 118.
    lineHeight_ = ascent_ + descent_ + 2;
    buttonHeight_ = lineHeight_ + 10;
    width_ = std::max(static_cast<int>(widest) * charWidth_ + 2 * kMargin, kButtonWidth + 2 * kMargin);
    height_ = kMargin + static_cast<int>(lines_.size()) * lineHeight_ + kMargin + buttonHeight_ + kMargin;
    // Depths of 24 bits or more take kFace as the pixel value directly; shallower screens get
    // white.
    const std::uint32_t face = screen->root_depth >= 24 ? kFace : screen->white_pixel;

    window_ = x_.xcb_generate_id(c_);
    // Values follow the order of their mask bits, back pixel before event mask, as the X protocol
    // requires.
    const std::uint32_t windowValues[] = {
        face, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    // A box larger than the screen gets a negative origin.
    x_.xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root,
                         static_cast<std::int16_t>((screen->width_in_pixels - width_) / 2),
                         static_cast<std::int16_t>((screen->height_in_pixels - height_) / 2),
                         static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_), 0,
                         XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                         XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues);
    Name(title);
    gc_ = x_.xcb_generate_id(c_);
    // Foreground, background and font, in mask bit order; the background fills behind the text
    // drawn with image_text.
    const std::uint32_t gcValues[] = {screen->black_pixel, face, font_};
    x_.xcb_create_gc(c_, gc_, window_, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, gcValues);
    x_.xcb_map_window(c_, window_);
    x_.xcb_flush(c_);
    Loop();
    return true;
  }

 private:
  // The server's "fixed" font with every character it has (its Unicode
  // variant), else "fixed" itself (Latin-1).
  bool OpenFont() {
    static const char kUnicode[] = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1";
    static const char kFixed[] = "fixed";
    // Each try takes a fresh id; xcb_request_check waits for the server's reply, so a missing font
    // is known here rather than as a later error.
    const auto open = [this](const char* name, size_t length) {
      font_ = x_.xcb_generate_id(c_);
      xcb_generic_error_t* error = x_.xcb_request_check(
          c_, x_.xcb_open_font_checked(c_, font_, static_cast<std::uint16_t>(length), name));
      std::free(error);
      return error == nullptr;
    };
    // unicode_ records which font opened; Text draws 16-bit characters only when it is set.
    unicode_ = open(kUnicode, sizeof kUnicode - 1);
    if (!unicode_ && !open(kFixed, sizeof kFixed - 1))
      return false;
    xcb_query_font_reply_t* info = x_.xcb_query_font_reply(c_, x_.xcb_query_font(c_, font_), nullptr);
    if (info == nullptr)
      return false;
    // The layout counts every character at the widest character's width, and the floor of 1 keeps
    // a zero width from collapsing the window.
    charWidth_ = std::max<int>(info->max_bounds.character_width, 1);
    ascent_ = info->font_ascent;
    descent_ = info->font_descent;
    std::free(info);
    return true;
  }

  // Interns name, creating the atom when the server lacks it, or gives XCB_ATOM_NONE when no reply
  // comes.
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = x_.xcb_intern_atom_reply(
        c_, x_.xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  // format is the bits per item and count the number of items, not bytes.
  void Property(xcb_atom_t property, xcb_atom_t type, int format, std::uint32_t count, const void* data) {
    x_.xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, property, type,
                           static_cast<std::uint8_t>(format), count, data);
  }

  // The title, the class, a dialog of a fixed size that takes the focus and
  // that the window manager closes by asking.
  void Name(const std::string& title) {
    const auto size = static_cast<std::uint32_t>(title.size());
    Property(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, size, title.data());
    Property(Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, size, title.data());
    // Two NUL-terminated strings, instance then class; sizeof counts the final NUL too.
    static const char kClass[] = "setup\0Velmio";
    Property(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    // Nine 32-bit words: flags 1 marks the input field, and input 1 asks for the keyboard focus.
    const std::uint32_t hints[9] = {1, 1};  // InputHint: the box takes keys
    Property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // PMinSize and PMaxSize: the box keeps its size.
    const auto w = static_cast<std::uint32_t>(width_), h = static_cast<std::uint32_t>(height_);
    // Eighteen words with flags 16 | 32; words 5 and 6 hold the minimum width and height, and 7
    // and 8 the maximum, so width_ and height_ must already be set.
    const std::uint32_t fixed[18] = {16 | 32, 0, 0, 0, 0, w, h, w, h};
    Property(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, fixed);
    deleteWindow_ = Atom("WM_DELETE_WINDOW");
    Property(Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, &deleteWindow_);
    const xcb_atom_t dialog = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
    Property(Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dialog);
  }

  // For a 464 by 118 box the button is 80 by 25 at (192, 77); Paint draws it and Loop hit-tests
  // clicks against it.
  xcb_rectangle_t Button() const {
    return {static_cast<std::int16_t>((width_ - kButtonWidth) / 2),
            static_cast<std::int16_t>(height_ - kMargin - buttonHeight_),
            static_cast<std::uint16_t>(kButtonWidth), static_cast<std::uint16_t>(buttonHeight_)};
  }

  void Text(int x, int y, const TText& text) {
    // Both text requests take a one-byte length, so at most 255 characters are drawn.
    const auto length = static_cast<std::uint8_t>(std::min<size_t>(text.size(), 255));
    // Each 16-bit character goes as its high byte, then its low byte.
    if (unicode_) {
      std::vector<xcb_char2b_t> chars;
      for (size_t i = 0; i < length; ++i)
        chars.push_back({static_cast<std::uint8_t>(text[i] >> 8), static_cast<std::uint8_t>(text[i] & 0xff)});
      x_.xcb_image_text_16(c_, length, window_, gc_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                           chars.data());
      return;
    }
    std::string latin1;
    // In the Latin-1 font, characters above 0xFF show as '?'.
    for (size_t i = 0; i < length; ++i) latin1.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '?');
    x_.xcb_image_text_8(c_, length, window_, gc_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        latin1.data());
  }

  void Paint() {
    for (size_t i = 0; i < lines_.size(); ++i)
      Text(kMargin, kMargin + static_cast<int>(i) * lineHeight_ + ascent_, lines_[i]);
    const xcb_rectangle_t button = Button();
    x_.xcb_poly_rectangle(c_, window_, gc_, 1, &button);
    // The label is centred as two characters, with its baseline 6 pixels plus the ascent below the
    // button's top, e.g. 77 + 6 + 11 = 94.
    Text(button.x + (button.width - 2 * charWidth_) / 2, button.y + 5 + 1 + ascent_, u"OK");
    x_.xcb_flush(c_);
  }

  void Loop() {
    for (;;) {
      xcb_generic_event_t* event = x_.xcb_wait_for_event(c_);
      if (event == nullptr)
        return;  // the server went
      bool done = false;
      // Masking with 0x7f drops the bit set on events that another client sent.
      switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
          // Only the last expose of a series repaints, redrawing the whole box once.
          if (reinterpret_cast<xcb_expose_event_t*>(event)->count == 0)
            Paint();
          break;
        case XCB_KEY_PRESS:
          done = true;
          break;
        // A click counts only inside the button, with the right and bottom edges excluded.
        case XCB_BUTTON_PRESS: {
          const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
          const xcb_rectangle_t b = Button();
          done = press->event_x >= b.x && press->event_x < b.x + b.width && press->event_y >= b.y &&
                 press->event_y < b.y + b.height;
          break;
        }
        case XCB_CLIENT_MESSAGE:
          // Only the first data word is compared with WM_DELETE_WINDOW.
          done = reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == deleteWindow_;
          break;
        default:
          break;
      }
      std::free(event);
      if (done)
        return;
    }
  }

  TXcb& x_;
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_font_t font_ = 0;
  xcb_atom_t deleteWindow_ = 0;
  std::vector<TText> lines_;
  bool unicode_ = false;
  // These are defaults until OpenFont sets charWidth_, ascent_ and descent_ and Show derives
  // lineHeight_ and buttonHeight_.
  int charWidth_ = 6, ascent_ = 11, descent_ = 2, lineHeight_ = 15, buttonHeight_ = 25;
  int width_ = 0, height_ = 0;
};

}  // namespace

// Returns true only when a box was shown and closed.
bool ShowMessageBox(const std::string& title, const std::string& message) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    return false;
  TXcb x;
  if (!x.Load())
    return false;
  xcb_connection_t* c = x.xcb_connect(nullptr, nullptr);
  if (c == nullptr)
    return false;
  bool shown = false;
  // A connection in error is still disconnected below, which frees it.
  if (x.xcb_connection_has_error(c) == 0)
    shown = TBox(x, c).Show(title, message);
  x.xcb_disconnect(c);
  return shown;
}

}  // namespace loader
