/*
 * Checks the order of event delivery and what happens when a sink interferes in the middle of a
 * fire. A Ticker fires Tick from its Step method; Listeners connected to it append their name and
 * the number to a log shared through the Fixture, and one of them may run a reaction on its first
 * event. Comparing the log with the expected strings shows who was called, and in which order.
 */
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::Variant;

// Static because ConnectionPoint keeps only a reference to this description, which therefore has
// to outlive every Ticker.
const plat::InterfaceInfo& TickerEvents()
{
    static const plat::InterfaceInfo info(u"_ITickerEvents", plat::GuidFromLiteral("{9A2F5C4E-0E6B-11D5-8D57-0050A4B1C7D2}"), {
        {1, u"Tick", plat::DISPATCH_METHOD, {plat::VT_I4}, plat::VT_EMPTY},
    });
    return info;
}

// A control that fires Tick(n) from its method Step(n).
class Ticker : public plat::DispatchImpl<Ticker>, public plat::IConnectionPointContainer {
public:
    static const plat::DispatchTable<Ticker>& DispatchMap()
    {
        static const plat::DispatchTable<Ticker> table(u"ITicker", plat::Guid{}, {
            plat::DispMethod(1, u"Step", &Ticker::Step),
        });
        return table;
    }

    std::vector<plat::ConnectionPoint*> ConnectionPoints() override { return {&m_events}; }

    void Step(int32_t n) { m_events.FireEvent(1, n); }

    plat::ConnectionPoint m_events{TickerEvents()};
};

// A sink that logs its events and may react to the first one.
struct Listener {
    static const plat::DispatchTable<Listener>& Map()
    {
        static const plat::DispatchTable<Listener> table(u"_ITickerEvents", TickerEvents().Iid(), {
            plat::DispMethod(1, u"Tick", &Listener::OnTick),
        });
        return table;
    }

    void OnTick(int32_t n)
    {
        log->push_back(name + std::to_string(n));
        if (react) {
            // Moved out and cleared before it runs: a reaction that calls Step comes back into
            // OnTick, and would otherwise start itself again without end.
            auto once = std::move(react);
            react = nullptr;
            once();
        }
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> react;
    uint32_t cookie = 0;
};

struct Fixture {
    Fixture()
    {
        for (Listener* l : {&a, &b, &c})
            l->log = &log;
        a.name = "A";
        b.name = "B";
        c.name = "C";
    }

    // The ASSERT returns from this function only, so a failed connection does not stop the calling
    // test by itself. The cookie goes into the listener, where Disconnect finds it.
    void Connect(Listener& listener)
    {
        auto sink = std::make_shared<plat::EventSink<Listener>>(listener, Listener::Map());
        ASSERT_EQ(plat::ConnectEvents(ticker, TickerEvents().Iid(), sink, listener.cookie), plat::S_OK);
    }

    void Disconnect(Listener& listener)
    {
        plat::DisconnectEvents(ticker, TickerEvents().Iid(), listener.cookie);
    }

    // Goes through Invoke as a host would, with 1 being the number of Step in the dispatch table.
    void Step(int32_t n)
    {
        const Variant args[] = {Variant(n)};
        ticker->Invoke(1, plat::DISPATCH_METHOD, args, nullptr);
    }

    std::shared_ptr<Ticker> ticker = std::make_shared<Ticker>();
    Listener a;
    Listener b;
    Listener c;
    std::vector<std::string> log;
};

struct ReentryCase {
    const char* what;
    // What A does when it receives the first event (Tick 1).
    std::function<void(Fixture&)> reaction;
    std::vector<std::string> expected; // after Step(1) and Step(2)
};

TEST(ConnectionPoint, FiresInConnectionOrderAndSurvivesReentry)
{
    // In the second case Step(1) logs A1, then A's reaction fires 7 to both sinks before the outer
    // fire goes on to B, hence A1, A7, B7, B1. When A connects C during Tick 1, C is not in that
    // fire's snapshot and first appears with C2.
    const ReentryCase cases[] = {
        {"no reaction", [](Fixture&) {}, {"A1", "B1", "A2", "B2"}},
        {"A calls back into the control", [](Fixture& f) { f.Step(7); }, {"A1", "A7", "B7", "B1", "A2", "B2"}},
        {"A disconnects B before B's turn", [](Fixture& f) { f.Disconnect(f.b); }, {"A1", "A2"}},
        {"A disconnects itself", [](Fixture& f) { f.Disconnect(f.a); }, {"A1", "B1", "B2"}},
        {"A connects C", [](Fixture& f) { f.Connect(f.c); }, {"A1", "B1", "A2", "B2", "C2"}},
        {"A disconnects B and calls back", [](Fixture& f) { f.Disconnect(f.b); f.Step(5); }, {"A1", "A5", "A2"}},
    };
    for (const ReentryCase& c : cases) {
        Fixture f;
        f.Connect(f.a);
        f.Connect(f.b);
        f.a.react = [&] { c.reaction(f); };
        f.Step(1);
        f.Step(2);
        EXPECT_EQ(f.log, c.expected) << c.what;
        // Some listeners are already disconnected, or were never connected and still have cookie
        // 0; Unadvise then reports no connection and Disconnect ignores it.
        f.Disconnect(f.a);
        f.Disconnect(f.b);
        f.Disconnect(f.c);
    }
}

TEST(ConnectionPoint, ASinkMayReleaseTheControlWhileItFires)
{
    Fixture f;
    f.Connect(f.a);
    f.Connect(f.b);
    std::weak_ptr<Ticker> watch = f.ticker;
    // A plain pointer, so that f.ticker stays the only owner and the reset inside the reaction
    // really destroys the control.
    Ticker* control = f.ticker.get();
    // A drops the last reference to the control: the control and its
    // connection point go away in the middle of the fire, which ends there.
    f.a.react = [&] { f.ticker.reset(); };
    control->Step(1);
    EXPECT_TRUE(watch.expired());
    // B is connected but never called: destroying the point set closed, which the fire checks
    // before each sink.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A1"}));
}

TEST(ConnectionPoint, RejectsBadConnections)
{
    Fixture f;
    plat::ConnectionPoint& point = f.ticker->m_events;
    // Starts non-zero to show that a refused Advise resets it.
    uint32_t cookie = 99;
    EXPECT_EQ(point.Advise(nullptr, cookie), plat::E_POINTER);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point.Unadvise(12345), plat::CONNECT_E_NOCONNECTION);

    auto sink = std::make_shared<plat::EventSink<Listener>>(f.a, Listener::Map());
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(point.Advise(sink, first), plat::S_OK);
    ASSERT_EQ(point.Unadvise(first), plat::S_OK);
    EXPECT_EQ(point.Unadvise(first), plat::CONNECT_E_NOCONNECTION);
    ASSERT_EQ(point.Advise(sink, second), plat::S_OK);
    // The cookie is new although the sink is the same, so a stale cookie cannot disconnect a later
    // connection.
    EXPECT_NE(first, second);
    EXPECT_EQ(point.SinkCount(), 1u);
    point.Unadvise(second);

    EXPECT_EQ(plat::ConnectEvents(f.ticker, plat::Guid{}, sink, cookie), plat::CONNECT_E_NOCONNECTION);
    // An event sink is a dispatch object but no connection point container, so the failure comes
    // from the object and not from the identifier.
    auto plain = std::make_shared<plat::EventSink<Listener>>(f.a, Listener::Map());
    EXPECT_EQ(plat::ConnectEvents(plain, TickerEvents().Iid(), sink, cookie), plat::E_NOINTERFACE);
}

} // namespace
