/*
 * Feeds raw pipe-separated status replies to ReadPackageStatusReply and checks the kind, download
 * target and display message it derives. A target is handed on only for a well-formed ready reply
 * whose fifth field is an http or https address.
 */
#include <gtest/gtest.h>

#include "selection/CantonLaunch.h"

namespace kv {
namespace {

// One reply and what it should yield. An empty string means no target or no message.
struct ReplyCase {
    const char* reply;
    PackageStatus::Kind kind;
    const char* target;
    const char* message;
};

TEST(PackageStatusReplyTest, OnlyWebAddressesOfReadyRepliesAreHandedOn) {
    // Ready needs exactly five fields and the keyword in lower case. Four or six fields, or other
    // letter case, make the whole reply or its last field the message. A non-web address stays as
    // message text, blanks around the address are trimmed, and a control character becomes a
    // blank.
    const ReplyCase cases[] = {
        {"", PackageStatus::NoAnswer, "", ""},
        {"bereit|2.15.0.7|a|b|https://dl.example/ZH.exe", PackageStatus::Ready,
         "https://dl.example/ZH.exe", ""},
        {"bereit|2.15|a|b| http://dl.example/x ", PackageStatus::Ready, "http://dl.example/x", ""},
        {"bereit|2.15|a|b|file:///etc/passwd", PackageStatus::Ready, "", "file:///etc/passwd"},
        {"bereit|2.15|a|b|/usr/bin/xterm", PackageStatus::Ready, "", "/usr/bin/xterm"},
        {"Bereit|2.15|a|b|https://dl.example/x", PackageStatus::Message, "",
         "https://dl.example/x"},
        {"warten|0|a|b|Noch nicht verfügbar", PackageStatus::Message, "", "Noch nicht verfügbar"},
        {"bereit|2.15|a|https://dl.example/x", PackageStatus::Message, "",
         "bereit|2.15|a|https://dl.example/x"},
        {"bereit|2|a|b|https://x.example|6", PackageStatus::Message, "",
         "bereit|2|a|b|https://x.example|6"},
        {"bereit|1|a|b|line\x01" "break", PackageStatus::Ready, "", "line break"},
    };
    for (const ReplyCase& c : cases) {
        const PackageStatus status = ReadPackageStatusReply(QString::fromUtf8(c.reply));
        EXPECT_EQ(status.kind, c.kind) << c.reply;
        EXPECT_EQ(status.downloadTarget, QString::fromUtf8(c.target)) << c.reply;
        EXPECT_EQ(status.message, QString::fromUtf8(c.message)) << c.reply;
    }
}

TEST(PackageStatusReplyTest, HugeRepliesAreCutForDisplay) {
    // A reply of 100000 characters with no separators becomes a message shorter than 3000
    // characters.
    const QString reply = QString(100000, QLatin1Char('x'));
    const PackageStatus status = ReadPackageStatusReply(reply);
    EXPECT_EQ(status.kind, PackageStatus::Message);
    EXPECT_LT(status.message.size(), 3000);
}

}  // namespace
}  // namespace kv
