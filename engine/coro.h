// The engine's one door to C++20 coroutines: <coroutine> where the library has it, the older
// experimental header where it does not (emscripten's libc++ 13).
#pragma once

#if __has_include(<coroutine>) && !(defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000)
#include <coroutine>
namespace sorvane::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace sorvane::coro
#else
#include <experimental/coroutine>
namespace sorvane::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sorvane::coro
#endif
