#pragma once

#include <exception>
#include <functional>
#include <utility>

// Where an exception ends that no code of the program caught. The application object installs
// its handler here, below itself, so that the window's code reaches it without depending on
// the application.
namespace LastResort {

using Handler = std::function<void(std::exception_ptr)>;

// Installs handler, or removes it when handler is empty. The handler must not throw.
void Install(Handler handler);

} // namespace LastResort

// Hands error to the installed last resort. Without one (a bare QApplication) the process
// terminates: an unhandled error never lets the program go on.
void ReportUnhandledException(std::exception_ptr error) noexcept;

// Runs work and sends whatever it throws to the last resort. Exceptions must not unwind through
// Qt's or Chromium's frames, so slots and callbacks run their code through this.
template <typename Work> void Guarded(Work &&work) noexcept
{
    try {
        std::invoke(std::forward<Work>(work));
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

// A slot that calls object's method through Guarded.
template <typename Object> auto GuardedSlot(Object *object, void (Object::*method)())
{
    return [object, method]() noexcept { Guarded([object, method] { (object->*method)(); }); };
}
