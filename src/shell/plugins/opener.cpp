// Link opener: links with target="_blank" to the web, mail or phone open in
// the system's default handler; nothing else is ever opened.
#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

// Listens in the capture phase, ahead of handlers on the link itself. closest finds the link when
// the click lands on an element inside it, such as an icon. Other links keep their normal
// behaviour, as preventDefault comes after the checks.
constexpr const char* kPageScript = R"JS((() => {
  const external = /^(https?:|mailto:|tel:)/i;
  document.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    const href = link?.href ?? '';
    if (!link || link.target !== '_blank' || !href || !external.test(href)) return;
    event.preventDefault();
    window.__KOVA__.invoke('plugin:opener|open_url', { url: href }).catch((error) => console.error(error));
  }, true);
})();)JS";

// Checks again on the host side, because a page can invoke the operation without the script.
// Something must follow the prefix: "tel:" is refused, "tel:1" passes. Unlike the script's
// pattern, the comparison is case-sensitive.
bool openable(std::string_view url) {
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"}) {
    if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

}  // namespace

PluginInit opener_plugin() {
  return [](PluginContext& ctx) -> Status {
    ctx.page_scripts.emplace_back(kPageScript);
    ctx.router.add_operation("opener", "open_url", [&shell = ctx.shell](const Call& call, Reply reply) {
      auto url = Args(call.args, call.command).string("url");
      if (!url) return reply(fail(url.error()));
      if (!openable(*url)) return reply(fail("only http, https, mailto and tel links can be opened"));
      if (const Status opened = shell.open_uri(*url); !opened) return reply(fail(opened.error()));
      reply(nlohmann::json(nullptr));
    });
    return {};
  };
}

}  // namespace kova::shell
