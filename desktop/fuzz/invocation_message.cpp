// Messages from the page's invoke entry point: a message that is taken has
// an object of arguments without the envelope's members, and its answer
// script can be written; a refused one carries a refusal text.
#include "bridge/invocation.hpp"

#include <bantrel/json/read.hpp>
#include <bantrel/testing/fuzz.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace desktop = bantrel::desktop;
    using bantrel::fuzz::check;
    // Small bounds, so that the fuzzer reaches them.
    const desktop::InvocationLimits limits{.max_bytes = 2048, .max_depth = 8};
    auto message = desktop::read_invocation_message(bantrel::fuzz::text_of(data, size), limits);
    if (!message) {
        check(message.error().text.starts_with("invocation refused: "), "a refusal says so");
        return 0;
    }
    const auto& args = message->args;
    check(args.is_object(), "the arguments are an object");
    for (const char* envelope : {"cmd", "callback", "error"})
        check(!args.contains(envelope), "the envelope's members are not arguments");
    auto again = bantrel::json::read(args.dump(-1, ' ', false, desktop::Json::error_handler_t::replace));
    check(again && *again == args, "the arguments write back");
    check(!desktop::reply_script(message->reply.callback, args).empty(), "an answer script is written");
    return 0;
}
