#include "CompositedStyle.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QLibrary>
#include <qt_windows.h>
#include <stdexcept>
#endif

void GiveCompositedStyle([[maybe_unused]] QWidget &widget)
{
#ifdef Q_OS_WIN
    constexpr int extendedStyleIndex = -20;
    constexpr LONG compositedStyle = 0x02000000;
    using GetWindowLongFunction = LONG(WINAPI *)(HWND, int);
    using SetWindowLongFunction = LONG(WINAPI *)(HWND, int, LONG);
    QLibrary user32(QStringLiteral("user32"));
    const auto getWindowLong =
        reinterpret_cast<GetWindowLongFunction>(user32.resolve("GetWindowLongW"));
    const auto setWindowLong =
        reinterpret_cast<SetWindowLongFunction>(user32.resolve("SetWindowLongW"));
    if (getWindowLong == nullptr || setWindowLong == nullptr) {
        throw std::runtime_error("user32 lacks GetWindowLongW or SetWindowLongW");
    }
    const auto window = reinterpret_cast<HWND>(widget.winId());
    setWindowLong(window, extendedStyleIndex,
                  getWindowLong(window, extendedStyleIndex) | compositedStyle);
#endif
}
