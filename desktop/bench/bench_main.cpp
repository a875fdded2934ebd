// The program with one addition for measuring start-up: when the page's own
// script first draws into #root, it prints "page-script-ran" on standard
// output. With BANTREL_TRACE_STARTUP set it first prints a start-up timeline,
// one "trace <ms since exec> <what>" line per step, from the program's own
// steps, the web view's load events and the page's navigation, resource and
// paint timings. With BANTREL_BENCH_SCRIPT naming a script file, that script
// is injected before any page script runs instead, and every "mark ..." it
// posts to the "benchmark" handler is printed as one line (bench/lists.sh
// points the page at its relays and reports when the lists show that way).
// Built for the bench scripts only; never installed.
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <time.h>
#include <unistd.h>

#include "app/app.hpp"
#include "assets/asset_table.hpp"

namespace {

// Reports the first draw into #root; with the timeline asked for, also the
// page's timings (wall-clock milliseconds), once two frames have been drawn.
constexpr const char* kWatch = R"JS(
new MutationObserver(function (changes, observer) {
  var root = document.getElementById("root");
  if (!root || root.childElementCount === 0) return;
  observer.disconnect();
  var drawn = performance.timeOrigin + performance.now();
  window.webkit.messageHandlers.benchmark.postMessage("ran");
  requestAnimationFrame(function () { requestAnimationFrame(function () {
    var at = function (t) { return performance.timeOrigin + t; };
    var n = performance.getEntriesByType("navigation")[0] || {};
    var steps = [
      [at(0), "page: navigation starts (web process up)"],
      [at(n.responseStart || 0), "page: index.html first byte"],
      [at(n.responseEnd || 0), "page: index.html received"],
      [at(n.domInteractive || 0), "page: document parsed (module scripts run next)"],
      [at(n.domContentLoadedEventEnd || 0), "page: module scripts ran, DOMContentLoaded done"],
      [drawn, "page: first draw into #root"],
    ];
    performance.getEntriesByType("resource").forEach(function (r) {
      var name = r.name.replace(/^.*\//, "");
      steps.push([at(r.startTime), "page: request " + name]);
      steps.push([at(r.responseEnd), "page: received " + name + " (" + Math.round(r.responseEnd - r.startTime) + " ms)"]);
    });
    performance.getEntriesByType("paint").forEach(function (p) { steps.push([at(p.startTime), "page: " + p.name]); });
    steps.push([performance.timeOrigin + performance.now(), "page: two frames after the first draw"]);
    window.webkit.messageHandlers.benchmark.postMessage(JSON.stringify(steps));
  }); });
}).observe(document, { childList: true, subtree: true });)JS";

// Wall-clock milliseconds, the clock the page's timeOrigin is on.
double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// When this process started, on the wall clock: /proc gives it in clock
// ticks since boot, the clock CLOCK_BOOTTIME counts.
double exec_ms() {
    std::ifstream stat_file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double started = std::stod(field) * 1000 / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double since_boot = static_cast<double>(boot.tv_sec) * 1000 + static_cast<double>(boot.tv_nsec) / 1e6;
    return now_ms() - (since_boot - started);
}

struct Trace {
    bool on = std::getenv("BANTREL_TRACE_STARTUP") != nullptr;
    double origin = exec_ms();  // coarse (one clock tick); the steps below are exact
    void step(double at, const std::string& what) const {
        if (on) std::printf("trace %8.1f %s\n", at - origin, what.c_str());
    }
    void step(const std::string& what) const { step(now_ms(), what); }
};

const Trace& trace() {
    static const Trace t;
    return t;
}

// The script that replaces the first-draw watch, or nothing.
std::optional<std::string> bench_script() {
    const char* path = std::getenv("BANTREL_BENCH_SCRIPT");
    if (!path) return std::nullopt;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "cannot read BANTREL_BENCH_SCRIPT %s\n", path);
        std::exit(EXIT_FAILURE);
    }
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    g_autofree char* text = jsc_value_to_string(value);
    if (std::string_view(text).starts_with("mark ")) {
        std::puts(text);
        std::fflush(stdout);
        return;
    }
    if (std::string(text) == "ran") {
        trace().step("native: first draw reported");
        if (!trace().on) {
            std::puts("page-script-ran");
            std::fflush(stdout);
        }
        return;
    }
    // The page's timings: [[wall-clock ms, what], ...]
    if (!trace().on) return;
    g_autoptr(JSCValue) steps = jsc_value_new_from_json(jsc_value_get_context(value), text);
    for (int i = 0;; ++i) {
        g_autoptr(JSCValue) step = jsc_value_object_get_property_at_index(steps, i);
        if (!jsc_value_is_array(step)) break;
        g_autoptr(JSCValue) at = jsc_value_object_get_property_at_index(step, 0);
        g_autoptr(JSCValue) what = jsc_value_object_get_property_at_index(step, 1);
        g_autofree char* label = jsc_value_to_string(what);
        trace().step(jsc_value_to_double(at), label);
    }
    std::puts("page-script-ran");
    std::fflush(stdout);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    static constexpr const char* names[] = {"started", "redirected", "committed", "finished"};
    trace().step(std::string("native: load ") + names[event]);
}

// What serving each asset costs: each request unpacks its file anew.
void trace_unpacking() {
    for (const auto& entry : bantrel::desktop::embedded_assets().entries()) {
        const double start = now_ms();
        auto bytes = bantrel::desktop::embedded_assets().get(entry.key);
        const double took = now_ms() - start;
        std::printf("unpack %6.2f ms %8zu -> %8zu bytes %.*s\n", took, entry.compressed.size(),
                    bytes ? bytes->size() : 0, static_cast<int>(entry.key.size()), entry.key.data());
    }
}

}  // namespace

int main() {
    trace().step("native: main");
    const std::optional<std::string> script_text = bench_script();
    bantrel::desktop::AppVariant variant;
    variant.shell.before_load = [&script_text](WebKitWebContext*, WebKitWebView* view) {
        trace().step("native: GTK, web context and web view set up");
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
        g_signal_connect(content, "script-message-received::benchmark", G_CALLBACK(on_message), nullptr);
        webkit_user_content_manager_register_script_message_handler(content, "benchmark");
        WebKitUserScript* script =
            webkit_user_script_new(script_text ? script_text->c_str() : kWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    };
    if (std::getenv("BANTREL_TRACE_UNPACKING")) {
        trace_unpacking();
        return 0;
    }
    return bantrel::desktop::run_app(variant);
}
