#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "system/FileVersion.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

QString Fixture(const char* name) {
    return QStringLiteral(KUVERO_PE_FIXTURES "/") + QLatin1String(name);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct VersionCase {
    const char* file;
    const char* expected;
};

class GetFileVersionOf : public test::KvTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GetFileVersionOf, GivesComponentsOneTwoAndFour) {
    EXPECT_EQ(GetFileVersion(Fixture(GetParam().file)), QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(MingwBuilt, GetFileVersionOf,
                         ::testing::Values(VersionCase{"pe32_2.15.0.7.exe", "2.15.7"},
                                           VersionCase{"pe64_10.0.3.1.exe", "10.0.1"},
                                           VersionCase{"pe32_40000.1.2.65535.exe", "40000.1.65535"},
                                           VersionCase{"pe64_65535.32768.0.40000.exe",
                                                       "65535.32768.40000"}));

// With the tests' catalogue, whose "NotAvailable" text is not empty.
class FileVersionTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        installTestCatalogue(QStringLiteral("Kuvero"));
        App().InstallFolder = path(QStringLiteral("Kuvero")) + QLatin1Char('/');
        App().CurrentLanguage = 2;
        ResetCatalogue();
    }
    void TearDown() override {
        ResetCatalogue();
        KvTest::TearDown();
    }
    const QString notAvailable = QStringLiteral("non disponible");
};

TEST_F(FileVersionTest, FilesWithoutVersionGiveTheNotAvailableText) {
    writeFile(QStringLiteral("text.exe"), "MZ but nothing else");
    writeFile(QStringLiteral("empty.exe"), "");
    for (const QString& file : {Fixture("pe32_none.exe"), path("text.exe"), path("empty.exe"),
                                path("missing.exe"), path("registry")}) {
        EXPECT_FALSE(ReadProductVersion(file).has_value()) << qPrintable(file);
        EXPECT_EQ(GetFileVersion(file), notAvailable);
    }
}

std::optional<ProductVersion> ReadBytes(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadProductVersion(buffer);
}

// Every prefix of a good file, and the file with any 32-bit word replaced by a huge offset
// (which covers the resource directory entries, the data entry and the section table), reads
// either as the true version or as none, and never outside the file.
TEST_F(FileVersionTest, TruncatedAndHostileFilesNeverReadOutsideTheFile) {
    const struct {
        const char* name;
        ProductVersion truth;
    } files[] = {{"pe32_2.15.0.7.exe", {2, 15, 0, 7}}, {"pe64_10.0.3.1.exe", {10, 0, 3, 1}}};
    for (const auto& [name, truth] : files) {
        const QByteArray good = ReadAll(Fixture(name));
        ASSERT_GT(good.size(), 512) << name;
        const auto sameAsTruth = [&](const std::optional<ProductVersion>& v) {
            return !v || (v->major == truth.major && v->minor == truth.minor &&
                          v->build == truth.build && v->revision == truth.revision);
        };
        ASSERT_TRUE(ReadBytes(good).has_value()) << name;

        int readable = 0;
        for (qsizetype length = 0; length < good.size(); ++length) {
            const auto v = ReadBytes(good.left(length));
            EXPECT_TRUE(sameAsTruth(v)) << name << " cut at " << length;
            if (v) ++readable;
        }
        EXPECT_LT(readable, good.size() / 2) << name;  // most cuts lose the resource

        // The product version itself (found by the signature of the fixed file information)
        // may change into any other; every other word must not make one up.
        const qsizetype version = good.indexOf(QByteArray("\xBD\x04\xEF\xFE", 4)) + 16;
        ASSERT_GT(version, 16) << name;
        for (const quint32 hostile : {0xFFFFFFF0u, 0x7FFFFFFFu, 0x80000000u}) {
            for (qsizetype at = 0; at + 4 <= good.size(); at += 2) {
                if (at + 4 > version && at < version + 8) continue;
                QByteArray bytes = good;
                for (int i = 0; i < 4; ++i) bytes[at + i] = char((hostile >> (8 * i)) & 0xFF);
                // Never outside the bytes (the sanitizer run), and never a version made up.
                EXPECT_TRUE(sameAsTruth(ReadBytes(bytes)))
                    << name << " " << std::hex << hostile << " at " << std::dec << at;
            }
        }
        // A file on disk cut after its headers.
        writeFile(QStringLiteral("cut.exe"), good.left(1024));
        EXPECT_EQ(GetFileVersion(path(QStringLiteral("cut.exe"))), notAvailable);
    }
}

}  // namespace
}  // namespace kv
