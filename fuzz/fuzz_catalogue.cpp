// The text catalogue: any file content, looked up with keys and languages. A key with a double
// quote, or a language outside German, French and Italian, finds no text whatever the file
// holds; a key that tries to widen the selection finds nothing in a file that does not hold it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "base/AppState.h"
#include "text/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    QFile file(folder.filePath(QStringLiteral("SprachWahl.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(bytes);
    file.close();
    kv::App().InstallFolder = folder.path() + QLatin1Char('/');
    kv::App().CurrentLanguage = 2;
    kv::ResetCatalogue();
    const QString injection = QStringLiteral("x' or '1'='1");
    // Without an apostrophe and an entity, the file cannot name that key in any encoding.
    const bool holdsInjection = bytes.contains('\'') || bytes.contains('&');
    for (const char* key : {"btnJa", "Login", "a\"b", "\"", "x' or '1'='1", ""}) {
        const QString name = QString::fromUtf8(key);
        for (int language : {0, 1, 2, 3, 4, 9, -1}) {
            const QString text = kv::CatalogueText(name, language);
            if (text.isEmpty()) continue;
            if (name.contains(u'"') || language < 0 || language > 3) __builtin_trap();
            if (name == injection && !holdsInjection) __builtin_trap();
            if (language == 0 && text != kv::CatalogueText(name, 2)) __builtin_trap();
        }
    }
    return 0;
}
