/*
 * Reads the Caps, Num and Scroll Lock indicators through XKB on Qt's X11 display. With no
 * application or no X11 display, the result stays unknown with every lock off.
 */
#include "platform/ui/keyboardlocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {

bool indicator(Display *display, const char *name)
{
    // Only an atom that already exists is looked up, so an indicator name the server does not know
    // reads as off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

} // namespace

KeyboardLocks keyboardLocks()
{
    KeyboardLocks locks;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    locks.known = true;
    locks.caps = indicator(display, "Caps Lock");
    locks.num = indicator(display, "Num Lock");
    locks.scroll = indicator(display, "Scroll Lock");
    return locks;
}
