// The text catalogue: any file content, looked up with keys and languages.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "base/AppState.h"
#include "text/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("SprachWahl.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(kv::fuzz::Bytes(data, size));
    file.close();
    kv::App().InstallFolder = folder.path() + QLatin1Char('/');
    kv::ResetCatalogue();
    for (const char* key : {"btnJa", "Login", "a\"b", "x' or '1'='1", ""}) {
        for (int language : {0, 1, 2, 3, 9})
            (void)kv::CatalogueText(QString::fromUtf8(key), language);
    }
    return 0;
}
