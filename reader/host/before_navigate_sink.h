// A host's sink of the web-browser control's event BeforeNavigate2 (250):
// what the hosting dialogs' event sink maps connect. The handler gets the
// URL exactly as the page wrote it and the cancel flag; setting it to TRUE
// stops the navigation.
#pragma once

#include "platform/com/dispatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBeforeNavigateSink {
public:
    using Handler = std::function<void(const std::u16string& url, plat::VARIANT_BOOL& cancel)>;

    explicit CBeforeNavigateSink(Handler handler);
    ~CBeforeNavigateSink();
    CBeforeNavigateSink(const CBeforeNavigateSink&) = delete;
    CBeforeNavigateSink& operator=(const CBeforeNavigateSink&) = delete;

    // Connects to the browser's events, first leaving the previous one.
    bool Connect(const plat::DispatchPtr& browser);
    void Disconnect();

private:
    class Receiver;

    std::shared_ptr<Receiver> m_receiver;
    plat::DispatchPtr m_browser;
    uint32_t m_cookie = 0;
};
