/*
 * Checks that random UUID texts, thread identifiers and the machine identifier have the expected
 * form and behaviour. The machine cases build interface lists by hand and pass them through
 * identifierOf, which gives MachineUID_mac a function returning that list, so the expected texts
 * don't depend on the hardware. The last case compares this injected path with a
 * default-constructed object that reads the system itself.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "MachineUID_mac.h"
#include "UUID.h"
#include "Utilities.h"

namespace {

TEST(UUID, IsARandomVersionFourText)
{
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 200; ++i) {
        const UUID id;
        EXPECT_TRUE(std::regex_match(id.text(), form)) << id.text();
        seen.insert(id.text());
        // Index 19 is the first digit of the fourth group: 8 + 1 + 4 + 1 + 4 + 1 characters come
        // before it.
        variants.insert(id.text()[19]);
    }
    EXPECT_EQ(seen.size(), 200u);
    // With evenly drawn digits, the chance that one of the four is absent after 200 draws is about
    // 0.75 to the power 200, so this does not fail by chance.
    EXPECT_EQ(variants.size(), 4u) << "all four variant digits appear";
    const UUID one;
    EXPECT_NE(one.randomUUID(), one.randomUUID());
}

TEST(ThreadId, DiffersBetweenThreads)
{
    const std::uintptr_t here = Utilities::getCurrentThreadID();
    EXPECT_EQ(Utilities::getCurrentThreadID(), here);
    std::uintptr_t there = here;
    // The join ends the write to there before it is read. Since there starts equal to here, a
    // thread that stored nothing would fail the check.
    std::thread([&] { there = Utilities::getCurrentThreadID(); }).join();
    EXPECT_NE(there, here);
}

using Interface = MachineUID_mac::InterfaceAddress;

// Makes a link-layer entry; an empty address gives an interface without hardware address.
Interface link(const std::string &name, std::vector<unsigned char> address, bool up = true, bool loopback = false)
{
    Interface item;
    item.name = name;
    item.hasAddress = true;
    item.up = up;
    item.loopback = loopback;
    item.linkLayer = true;
    item.hardwareAddress = std::move(address);
    return item;
}

Interface ipv4(const std::string &name)
{
    Interface item;
    item.name = name;
    item.hasAddress = true;
    item.up = true;
    return item;
}

std::wstring identifierOf(std::vector<Interface> interfaces)
{
    // The lambda holds its own copy of the list, so it stays valid whenever the object calls it.
    return MachineUID_mac([interfaces] { return interfaces; }).GetUserOnlyIdentifier();
}

TEST(MachineIdentifier, TakesTheFirstUpHardwareAddress)
{
    const std::vector<unsigned char> mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    EXPECT_EQ(identifierOf({link("eth0", mac)}), L"00:1A:2B:3C:4D:5E");
    // Skipped in turn: the loopback, an interface that is down, a tunnel without hardware address, an IP entry.
    EXPECT_EQ(identifierOf({link("lo", {0, 0, 0, 0, 0, 0}, true, true), link("eth1", {1, 2, 3, 4, 5, 6}, false),
                            link("tun0", {}), ipv4("eth0"), link("eth0", mac), link("wlan0", {9, 9, 9, 9, 9, 9})}),
              L"00:1A:2B:3C:4D:5E");
    // Being up with hardware bytes is not enough when hasAddress is false. The entry chosen
    // instead has eight bytes, so the text is not limited to six pairs.
    Interface noAddress = link("eth2", {7, 7, 7, 7, 7, 7});
    noAddress.hasAddress = false;
    EXPECT_EQ(identifierOf({noAddress, link("eth0", {0xff, 0xfe, 0x10, 0x01, 0x00, 0xab, 0xcd, 0xef})}),
              L"FF:FE:10:01:00:AB:CD:EF");
}

TEST(MachineIdentifier, FailsWithoutAUsableInterface)
{
    try {
        identifierOf({link("lo", {0, 0, 0, 0, 0, 0}, true, true), link("tun0", {})});
        FAIL() << "no usable interface";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "No valid network interface found");
    }
    // Constructed outside EXPECT_THROW, so the error has to come out of GetUserOnlyIdentifier and
    // not the constructor.
    MachineUID_mac failing([]() -> std::vector<Interface> { throw std::runtime_error("getifaddrs failed"); });
    EXPECT_THROW(failing.GetUserOnlyIdentifier(), std::runtime_error);
}

TEST(MachineIdentifier, ReadsTheSystemList)
{
    // Every machine has at least the loopback, listed as a link-layer entry.
    const std::vector<Interface> interfaces = MachineUID_mac::systemInterfaces();
    bool loopbackLink = false;
    for (const Interface &item : interfaces)
        loopbackLink = loopbackLink || (item.loopback && item.linkLayer);
    EXPECT_TRUE(loopbackLink);
    // An empty text records that the list has no usable interface; the default object must then
    // throw as well.
    const std::wstring expected = [&] {
        try {
            return identifierOf(interfaces);
        } catch (const std::runtime_error &) {
            return std::wstring();
        }
    }();
    try {
        EXPECT_EQ(MachineUID_mac().GetUserOnlyIdentifier(), expected);
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(expected.empty()) << error.what();
    }
}

}  // namespace
