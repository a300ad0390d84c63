/*
 * Carries the channel over a local pipe, each object serving either as the listener or as one end
 * of a connection. Listen creates the listener, Accept wraps a connection it yields in a new
 * channel object, and Connect fills the client's own m_connection. Send and Receive then use
 * m_connection alone. Failures in Listen and Connect go through Fail, which records the text and
 * closes the object.
 */
#include "search/vel_comm_named_pipe.h"

#include "search/server_host_name.h"

#include <cerrno>
#include <string>

CVelCommNamedPipe::~CVelCommNamedPipe() { Close(); }

// The error number comes by value, so callers have read it from the listener or connection before
// Close runs on them.
bool CVelCommNamedPipe::Fail(std::string_view where, int error)
{
    m_lastError = "Fail to create named pipe (" + std::string(where) + ")ERROR # = " + std::to_string(error) + " ";
    Close();
    return false;
}

bool CVelCommNamedPipe::Listen(int instances)
{
    m_role = ChannelRole::Server;
    m_listenCount = instances;
    m_listener = plat::PipeListener::Create(kPipeName, instances > 0 ? instances : 1);
    if (!m_listener)
        return Fail(kPipeName, m_listener.Error());
    return true;
}

bool CVelCommNamedPipe::InitClient()
{
    m_role = ChannelRole::Client;
    return true;
}

std::unique_ptr<CVelComm> CVelCommNamedPipe::Accept(plat::Timeout timeout)
{
    if (!m_listener)
        return nullptr;
    plat::PipeConnection connection = m_listener.Accept(timeout);
    if (!connection)
        return nullptr;
    auto channel = std::make_unique<CVelCommNamedPipe>();
    channel->m_role = ChannelRole::Server;
    // The new channel has no listener of its own, so closing it leaves this one accepting.
    channel->m_connection = std::move(connection);
    return channel;
}

bool CVelCommNamedPipe::Connect(std::string_view serverName, plat::Timeout timeout)
{
    Close();
    // The name goes into the diagnostic text only once it is known to be a
    // plain host name.
    if (!IsServerHostName(serverName))
        return Fail("i: not a host name", EINVAL);
    std::string path = "i \\\\" + std::string(serverName) + "\\pipe\\" + kPipeName;
    if (!IsLocalHostName(serverName))
        return Fail(path, EHOSTUNREACH);
    // Bounded turns an infinite time-out into kDefaultWait, 10000.
    m_connection = plat::PipeConnection::Connect(kPipeName, Bounded(timeout));
    if (!m_connection)
        return Fail(path, m_connection.Error());
    return true;
}

int CVelCommNamedPipe::Send(const void* data, int length)
{
    // A negative length would become a huge std::size_t in the cast below.
    if (length <= 0)
        return 0;
    return static_cast<int>(m_connection.Write(data, static_cast<std::size_t>(length), kSendWait));
}

int CVelCommNamedPipe::Receive(void* buffer, int length)
{
    if (length <= 0)
        return 0;
    // The kernel ends the read when the peer goes away, however it ends.
    return static_cast<int>(m_connection.Read(buffer, static_cast<std::size_t>(length), plat::kInfinite));
}

void CVelCommNamedPipe::Shutdown() { m_connection.Shutdown(); }

void CVelCommNamedPipe::Close()
{
    m_connection.Close();
    m_listener.Close();
}
