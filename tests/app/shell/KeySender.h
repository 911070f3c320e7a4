#pragma once
// Typing into another program's window on the same X display, as a user's keyboard would: the window that
// holds the input focus gets a key press and release of the keycode the server maps to the key symbol.
// Core protocol only (no test extension): the events are sent to the window, which Qt reads like real ones.
// Clicks are sent the same way; Qt reads core pointer events only when it does not use the input extension
// (a program started with QT_XCB_NO_XI2=1).
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <xcb/xcb.h>

namespace marvane::test {

// Key symbols of the keys the drivers press.
constexpr xcb_keysym_t kKeyEscape = 0xff1b;
constexpr xcb_keysym_t kKeyRight = 0xff53;
constexpr xcb_keysym_t kKeyF11 = 0xffc8;
constexpr xcb_keysym_t kKeyReturn = 0xff0d;

class KeySender {
public:
    KeySender() : _connection(xcb_connect(nullptr, nullptr)) {}
    ~KeySender() { xcb_disconnect(_connection); }
    KeySender(const KeySender &) = delete;
    KeySender &operator=(const KeySender &) = delete;

    bool valid() const { return !xcb_connection_has_error(_connection); }

    // The window that has the input focus, 0 when none (or the pointer's root).
    xcb_window_t focusWindow() const
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr);
        xcb_window_t window = reply ? reply->focus : 0;
        std::free(reply);
        return window == XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : window;
    }

    // Gives the window the input focus, as a window manager does when the user clicks it.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(_connection);
    }

    // Moves the pointer to a screen point and gives the input focus to the top-level window under it, as a
    // window manager does when the user clicks that window. False when no window is there.
    bool focusWindowAt(int x, int y)
    {
        xcb_warp_pointer(_connection, XCB_NONE, root(), 0, 0, 0, 0, int16_t(x), int16_t(y));
        const xcb_window_t window = windowAtPointer();
        if (window == XCB_NONE)
            return false;
        focus(window);
        return true;
    }

    // Presses and releases the key in the focused window; false when no window has the focus or the server
    // maps no key to the symbol.
    bool press(xcb_keysym_t symbol)
    {
        const xcb_window_t window = focusWindow();
        const xcb_keycode_t code = keycodeOf(symbol);
        if (!window || !code)
            return false;
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = code;
            event.root = root();
            event.event = window;
            event.child = XCB_NONE;
            event.same_screen = 1;
            xcb_send_event(_connection, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                         : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&event));
        }
        xcb_flush(_connection);
        return true;
    }

    // Clicks the left button at a screen point in the top-level window there, as a user's mouse would; false
    // when no window is there.
    bool clickAt(int x, int y)
    {
        xcb_warp_pointer(_connection, XCB_NONE, root(), 0, 0, 0, 0, int16_t(x), int16_t(y));
        const xcb_window_t window = windowAtPointer();
        if (window == XCB_NONE)
            return false;
        xcb_translate_coordinates_reply_t *local = xcb_translate_coordinates_reply(
            _connection, xcb_translate_coordinates(_connection, root(), window, int16_t(x), int16_t(y)), nullptr);
        if (!local)
            return false;
        const int16_t localX = local->dst_x;
        const int16_t localY = local->dst_y;
        std::free(local);
        for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = 1;
            // Qt pairs a press with its release by their times.
            _time += 50;
            event.time = _time;
            event.root = root();
            event.event = window;
            event.child = XCB_NONE;
            event.root_x = int16_t(x);
            event.root_y = int16_t(y);
            event.event_x = localX;
            event.event_y = localY;
            event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            event.same_screen = 1;
            xcb_send_event(_connection, 0, window, type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS
                                                                           : XCB_EVENT_MASK_BUTTON_RELEASE,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(_connection);
            ::usleep(50000);  // the button held down a moment, as a hand does
        }
        return true;
    }

private:
    xcb_window_t windowAtPointer() const
    {
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(_connection, xcb_query_pointer(_connection, root()), nullptr);
        const xcb_window_t window = reply ? reply->child : XCB_NONE;
        std::free(reply);
        return window;
    }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root; }

    xcb_keycode_t keycodeOf(xcb_keysym_t symbol) const
    {
        const xcb_setup_t *setup = xcb_get_setup(_connection);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            _connection, xcb_get_keyboard_mapping(_connection, xcb_keycode_t(first), uint8_t(count)), nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        for (int i = 0; i < count && !found; ++i)
            for (int j = 0; j < perCode && !found; ++j)
                if (symbols[i * perCode + j] == symbol)
                    found = xcb_keycode_t(first + i);
        std::free(reply);
        return found;
    }

    xcb_connection_t *_connection;
    xcb_timestamp_t _time = 1000;
};

}  // namespace marvane::test
