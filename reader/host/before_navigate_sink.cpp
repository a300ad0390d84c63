/*
 * Passes a browser's navigation event on to a host's handler through a receiver object shared with
 * the event connection. Connect stores the browser together with the cookie of the connection it
 * made, and Disconnect needs both to end that same connection. A set browser therefore means
 * connected, and a second Disconnect does nothing.
 */
#include "reader/host/before_navigate_sink.h"

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_impl.h"
#include "platform/html/web_browser_ids.h"

using plat::Variant;

// The dispatch object the control calls. The control's connection keeps it
// alive while an event runs, so a handler may disconnect its own sink.
class CBeforeNavigateSink::Receiver final : public plat::DispatchImpl<Receiver> {
public:
    explicit Receiver(Handler handler) : m_handler(std::move(handler)) {}

    static const plat::DispatchTable<Receiver>& DispatchMap()
    {
        static const plat::DispatchTable<Receiver> table(u"BeforeNavigateSink", plat::kWebBrowserEventsIid, {
            plat::DispMethod(plat::DISPID_BEFORENAVIGATE2, u"BeforeNavigate2", &Receiver::OnBeforeNavigate2),
        });
        return table;
    }

    void Detach() { m_handler = nullptr; }

private:
    void OnBeforeNavigate2(plat::DispatchPtr, Variant* url, Variant*, Variant*, Variant*, Variant*,
        plat::VARIANT_BOOL* cancel)
    {
        // A handler that disconnects this sink ends only its own call.
        Handler handler = m_handler;
        // A value that yields no string reaches the handler as an empty URL.
        std::optional<plat::Bstr> text = url->ToBstr();
        if (handler)
            handler(text ? text->Str() : std::u16string(), *cancel);
    }

    Handler m_handler;
};

CBeforeNavigateSink::CBeforeNavigateSink(Handler handler)
    : m_receiver(std::make_shared<Receiver>(std::move(handler)))
{
}

CBeforeNavigateSink::~CBeforeNavigateSink()
{
    Disconnect();
    // The receiver is shared and can outlive this object, so dropping its handler keeps later
    // events from calling into a host that may be gone.
    m_receiver->Detach();
}

bool CBeforeNavigateSink::Connect(const plat::DispatchPtr& browser)
{
    Disconnect();
    if (!browser)
        return false;
    uint32_t cookie = 0;
    if (plat::Failed(plat::ConnectEvents(browser, plat::kWebBrowserEventsIid, m_receiver, cookie)))
        return false;
    // Stored only once connected, so a failed Connect leaves nothing for Disconnect to end.
    m_browser = browser;
    m_cookie = cookie;
    return true;
}

void CBeforeNavigateSink::Disconnect()
{
    if (!m_browser)
        return;
    plat::DisconnectEvents(m_browser, plat::kWebBrowserEventsIid, m_cookie);
    m_browser.reset();
    m_cookie = 0;
}
