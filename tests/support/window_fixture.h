#pragma once

#include "support/test_store.h"
#include "support/test_context.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace vajh::test {

// A store made for the test and the context a window test needs.
struct WindowFixture
{
    TestStore store;
    TestContext shared;
    ScriptedMessages &messages = shared.messages;
    AppContext &context = shared.context;
};

} // namespace vajh::test
