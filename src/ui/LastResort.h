#pragma once

#include <exception>
#include <functional>
#include <utility>

// Where an exception ends that no code of the program caught: the application object. The
// interface lives here, below the application, so that the window's code can reach it without
// depending on the application library.
class LastResort
{
public:
    // Shows the last-resort dialog and quits; returns false (not handled).
    virtual bool UnhandledException(std::exception_ptr error) noexcept = 0;

protected:
    LastResort() = default;
    ~LastResort() = default;
    LastResort(const LastResort &) = default;
    LastResort &operator=(const LastResort &) = default;
    LastResort(LastResort &&) = default;
    LastResort &operator=(LastResort &&) = default;
};

// Hands error to the application's LastResort. Without one (a bare QApplication) the process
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
