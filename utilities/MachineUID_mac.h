#pragma once
// A stable machine identifier: the hardware (link-layer) address of the first network interface that is up
// and not the loopback, as upper-case hexadecimal bytes joined by ":" ("00:1A:2B:3C:4D:5E").
// The interface list is read from the system (getifaddrs, AF_PACKET) unless a caller supplies its own.

#include <functional>
#include <string>
#include <vector>

class MachineUID_mac {
public:
    // One entry of the system's interface-address list, in the system's order.
    struct InterfaceAddress {
        std::string name;
        bool hasAddress = false;
        bool up = false;
        bool loopback = false;
        bool linkLayer = false;  // a hardware-address entry (AF_PACKET)
        std::vector<unsigned char> hardwareAddress;
    };
    // Throws std::runtime_error("getifaddrs failed") when the list cannot be had.
    using InterfaceLister = std::function<std::vector<InterfaceAddress>()>;

    MachineUID_mac();
    explicit MachineUID_mac(InterfaceLister lister);

    // Throws std::runtime_error: "getifaddrs failed", or "No valid network interface found".
    std::wstring GetUserOnlyIdentifier() const;

    static std::vector<InterfaceAddress> systemInterfaces();

private:
    InterfaceLister lister_;
};
