#include "ModbusServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace rhxsimu {

namespace {

bool IsWrite(int function) {
    return function == 0x05 || function == 0x06 || function == 0x0F || function == 0x10 ||
           function == 0x16 || function == 0x17;
}

} // namespace

ModbusServer::~ModbusServer() {
    Stop();
}

bool ModbusServer::Listen(const std::string& address, std::string& error) {
    size_t colon = address.rfind(':');
    if (colon == std::string::npos) {
        error = "bad Modbus address " + address + " (expected ADDR:PORT)";
        return false;
    }
    std::string host = address.substr(0, colon);
    int port = std::atoi(address.substr(colon + 1).c_str());
    modbus_t* ctx = modbus_new_tcp(host.c_str(), port);
    if (ctx == nullptr) {
        error = "cannot serve Modbus on " + address;
        return false;
    }
    int fd = modbus_tcp_listen(ctx, kMaxClients);
    if (fd < 0) {
        error = "cannot serve Modbus on " + address + ": " + modbus_strerror(errno);
        modbus_free(ctx);
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    m_port = ntohs(bound.sin_port);
    m_context = ctx;
    m_listenFd = fd;
    return true;
}

void ModbusServer::Run() {
    if (m_context != nullptr)
        m_thread = std::thread([this] { Serve(); });
}

void ModbusServer::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    if (m_context != nullptr)
        modbus_free(static_cast<modbus_t*>(m_context));
    m_context = nullptr;
}

void ModbusServer::Serve() {
    auto* ctx = static_cast<modbus_t*>(m_context);
    modbus_mapping_t* map = nullptr;
    m_controller.ExchangeImage([&](std::vector<uint8_t>& bits, std::vector<uint16_t>& regs) {
        map = modbus_mapping_new(int(bits.size()), 0, int(regs.size()), 0);
    });
    if (map == nullptr)
        return;
    std::vector<int> clients;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!m_stop) {
        fd_set read;
        FD_ZERO(&read);
        FD_SET(m_listenFd, &read);
        int top = m_listenFd;
        for (int c : clients) {
            FD_SET(c, &read);
            top = std::max(top, c);
        }
        timeval wait{0, 200000};
        if (select(top + 1, &read, nullptr, nullptr, &wait) <= 0)
            continue;
        if (FD_ISSET(m_listenFd, &read)) {
            int c = ::accept(m_listenFd, nullptr, nullptr);
            if (c >= 0 && int(clients.size()) < kMaxClients)
                clients.push_back(c);
            else if (c >= 0)
                ::close(c);
        }
        for (size_t i = 0; i < clients.size();) {
            int c = clients[i];
            if (!FD_ISSET(c, &read)) {
                ++i;
                continue;
            }
            modbus_set_socket(ctx, c);
            int length = modbus_receive(ctx, query);
            if (length < 0) {
                // Closed, or a request libmodbus refuses: that client goes.
                ::close(c);
                clients.erase(clients.begin() + long(i));
                continue;
            }
            if (length > 0) {
                m_controller.ExchangeImage(
                    [&](std::vector<uint8_t>& bits, std::vector<uint16_t>& regs) {
                        std::memcpy(map->tab_bits, bits.data(),
                                    std::min<size_t>(bits.size(), size_t(map->nb_bits)));
                        std::memcpy(map->tab_registers, regs.data(),
                                    2 * std::min<size_t>(regs.size(), size_t(map->nb_registers)));
                        modbus_reply(ctx, query, length, map);
                        if (IsWrite(query[modbus_get_header_length(ctx)])) {
                            bits.assign(map->tab_bits, map->tab_bits + map->nb_bits);
                            regs.assign(map->tab_registers, map->tab_registers + map->nb_registers);
                        }
                    });
            }
            ++i;
        }
    }
    for (int c : clients)
        ::close(c);
    modbus_mapping_free(map);
}

} // namespace rhxsimu
