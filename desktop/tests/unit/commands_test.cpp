// The dispatch and the argument checks that run before a command starts.
#include <gtest/gtest.h>

#include <nip70/client.hpp>

#include <future>
#include <memory>

#include "main/commands.hpp"

namespace {

using namespace bantrel::desktop;


// Dispatches one invocation and returns the answers given synchronously.
std::vector<Answer> dispatch_now(const std::string& cmd, Json args, Runtime& runtime) {
    std::vector<Answer> answers;
    const CommandTable table = bridge_commands();
    dispatch(table, Invocation{cmd, std::move(args), Replier([&](Answer a) { answers.push_back(a); })},
             runtime);
    return answers;
}

TEST(Dispatch, NamesAreMatchedExactly) {
    Runtime runtime;
    for (const char* name : {"Login", "LOGIN", "sign_Event", "signEvent", "pay-invoice", " login", ""}) {
        auto answers = dispatch_now(name, Json::object(), runtime);
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_FALSE(answers[0].success);
        EXPECT_EQ(answers[0].value, "command " + std::string(name) + " not found");
    }
    EXPECT_FALSE(runtime.started());
}

TEST(Dispatch, UnreadableArgumentsAreRejectedBeforeTheCommandStarts) {
    const std::string not_bolt11 = "lnbc1notaninvoice";
    struct Case {
        std::string cmd;
        Json args;
        std::string argument;
        std::string reader_message;  // empty: any non-empty message
    };
    const Case cases[] = {
        {"sign_event", {{"event", {{"kind", 1}}}}, "event", ""},
        {"sign_event", {{"event", 42}}, "event", ""},
        {"sign_event", {{"event", nullptr}}, "event", ""},
        {"sign_event", Json::object(), "event", ""},
        {"pay_invoice", Json::object(), "payInvoiceRequest", ""},
        {"pay_invoice", {{"payInvoiceRequest", Json::object()}}, "payInvoiceRequest",
         bantrel::nip70::PayInvoiceRequest::from_json_value(Json::object()).error()},
        {"pay_invoice", {{"payInvoiceRequest", {{"invoice", not_bolt11}}}}, "payInvoiceRequest",
         bantrel::nip70::PayInvoiceRequest::from_json_value({{"invoice", not_bolt11}}).error()},
        {"pay_invoice", {{"payInvoiceRequest", "lnbc1"}}, "payInvoiceRequest", ""},
    };
    Runtime runtime;
    for (const Case& c : cases) {
        auto answers = dispatch_now(c.cmd, c.args, runtime);
        ASSERT_EQ(answers.size(), 1u) << c.args;
        ASSERT_FALSE(answers[0].success) << c.args;
        const std::string prefix = "invalid args `" + c.argument + "` for command `" + c.cmd + "`: ";
        const std::string text = answers[0].value.get<std::string>();
        ASSERT_EQ(text.substr(0, prefix.size()), prefix) << text;
        const std::string message = text.substr(prefix.size());
        EXPECT_FALSE(message.empty()) << text;
        if (!c.reader_message.empty()) {
            EXPECT_EQ(message, c.reader_message);
        }
    }
    // Nothing was handed to the runtime, so no signer was contacted.
    EXPECT_FALSE(runtime.started());
}

TEST(Dispatch, ReadableArgumentsStartTheCommandOnTheRuntime) {
    // An event text that is no event fails inside the task, before any
    // signer is asked, and is answered from a runtime thread.
    Runtime runtime;
    auto answer = std::make_shared<std::promise<Answer>>();
    const CommandTable table = bridge_commands();
    dispatch(table,
             Invocation{"sign_event", {{"event", R"({"kind":1})"}},
                        Replier([answer](Answer a) { answer->set_value(std::move(a)); })},
             runtime);
    EXPECT_TRUE(runtime.started());
    Answer got = answer->get_future().get();
    EXPECT_FALSE(got.success);
    EXPECT_TRUE(got.value.get<std::string>().starts_with("sign_event: the event is not an unsigned event: "))
        << got.value;
}

}  // namespace
