// The reader of Wine's registry files: any bytes must parse, and every value found must read.
#include "FuzzSupport.h"
#include "platform/WineRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kv::fuzz::Bytes(data, size);
    for (const QStringList& keys :
         {QStringList{}, QStringList{QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero")}}) {
        const kv::wine::RegistryText registry(bytes, keys);
        for (const char* key :
             {"Software\\Wow6432Node\\Corvana\\Kuvero", "Software\\Corvana\\Kuvero"}) {
            for (const char* name : {"Pfad_N", "", "Count"}) {
                const std::optional<kv::wine::Value> value =
                    registry.value(QString::fromLatin1(key), QString::fromLatin1(name));
                if (value) (void)kv::wine::AsData(*value);
            }
        }
    }
    return 0;
}
