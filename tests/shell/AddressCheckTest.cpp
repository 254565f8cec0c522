/*
 * Table-driven checks that the two host-address and subnet-mask validators, the free one in
 * AddressCheck and the static one on TMainForm, both give the fixed verdict for each text. Each
 * row goes through both validators, and the row's text is streamed into any failure message so the
 * failing input is named.
 */
#include "device/AddressCheck.h"

#include "shell/TMainForm.h"

#include <gtest/gtest.h>

namespace {
struct Case
{
    const char* text;
    bool valid;
};

TEST(AddressCheck, HostAddresses)
{
    const Case cases[] = {
        {"192.168.0.1", true},
        {"10.0.0.0", false},
        {"10.0.0.255", false},
        {"223.1.1.1", true},
        {"224.1.1.1", false},
        {"1.2.3", false},
        {"1..2.3", false},
        {".1.2.3", false},
        {"1.2.3.", false},
        {"0.1.1.1", false},
        {"1.256.0.1", false},
        {"1.2.3.4.5", false},
        {" 1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"a.b.c.d", false},
        {"1.0.0.1", true},
        {"-1.2.3.4", false},
        {"", false},
        {"99999999999.1.1.1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressCheck::IsValidIPAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
        EXPECT_EQ(TMainForm::IsValidIPAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
}

TEST(AddressCheck, SubnetMasks)
{
    const Case cases[] = {
        {"255.255.255.0", true},  {"255.255.255.252", true}, {"255.255.254.0", true},
        {"192.0.0.0", true},      {"255.255.255.254", true}, {"255.255.255.255", false},
        {"128.0.0.0", false},     {"255.0.255.0", false},    {"0.0.0.0", false},
        {"127.0.0.0", false},     {"255.255.0", false},      {"255..255.0", false},
        {"255.255.256.0", false}, {"255.255.255.0 ", false}, {"255.128.0.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressCheck::IsValidSubnetMask(QString::fromLatin1(c.text)), c.valid) << c.text;
        EXPECT_EQ(TMainForm::IsValidSubnetMask(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
}
} // namespace
