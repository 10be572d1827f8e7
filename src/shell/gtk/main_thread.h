#pragma once
// Window, tray and shortcut work happens on the main thread; callers on other
// threads hand it over and wait for the result.
#include <functional>
#include <future>
#include <type_traits>

namespace kova::shell::gtk {

void remember_main_thread();
bool on_main_thread();
void post_to_main(std::function<void()> task);

template <typename F>
auto run_on_main(F&& task) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return task();
  std::packaged_task<R()> packaged(std::forward<F>(task));
  auto result = packaged.get_future();
  post_to_main([&packaged] { packaged(); });
  return result.get();
}

}  // namespace kova::shell::gtk
