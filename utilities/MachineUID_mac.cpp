/*
 * Builds the identifier from the interface list that lister_ supplies: GetUserOnlyIdentifier
 * formats the first hardware address that passes its filter. The list is fetched anew on each call
 * and nothing is cached, so the answer follows the interfaces' current state and order.
 */
#include "MachineUID_mac.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

MachineUID_mac::MachineUID_mac() : lister_(systemInterfaces) {}

MachineUID_mac::MachineUID_mac(InterfaceLister lister) : lister_(std::move(lister)) {}

std::vector<MachineUID_mac::InterfaceAddress> MachineUID_mac::systemInterfaces()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        throw std::runtime_error("getifaddrs failed");
    std::vector<InterfaceAddress> interfaces;
    for (const ifaddrs *item = list; item; item = item->ifa_next) {
        InterfaceAddress entry;
        entry.name = item->ifa_name ? item->ifa_name : "";
        entry.hasAddress = item->ifa_addr != nullptr;
        entry.up = (item->ifa_flags & IFF_UP) != 0;
        entry.loopback = (item->ifa_flags & IFF_LOOPBACK) != 0;
        // An interface is listed once per address, so a name can recur. Only AF_PACKET entries
        // hold a sockaddr_ll, which makes the cast valid just here.
        if (item->ifa_addr && item->ifa_addr->sa_family == AF_PACKET) {
            entry.linkLayer = true;
            const auto *link = reinterpret_cast<const sockaddr_ll *>(item->ifa_addr);
            // The reported length is capped at the array's size so the copy cannot run past it.
            const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            entry.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        }
        interfaces.push_back(std::move(entry));
    }
    freeifaddrs(list);
    return interfaces;
}

std::wstring MachineUID_mac::GetUserOnlyIdentifier() const
{
    // Calling an empty std::function would throw std::bad_function_call, so an empty lister falls
    // back to the system's list.
    const std::vector<InterfaceAddress> interfaces = lister_ ? lister_() : systemInterfaces();
    for (const InterfaceAddress &item : interfaces) {
        if (!item.hasAddress || !item.up || item.loopback || !item.linkLayer || item.hardwareAddress.empty())
            continue;
        std::string text;
        for (const unsigned char byte : item.hardwareAddress) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", byte);
            if (!text.empty())
                text += ':';
            text += hex;
        }
        // Widening character by character is enough because the text is pure ASCII.
        return std::wstring(text.begin(), text.end());
    }
    throw std::runtime_error("No valid network interface found");
}
