#include "text/Catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <pugixml.hpp>

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "text/CodePage.h"
#include "text/Languages.h"

namespace kv {
namespace {

const QString kCatalogueFile = QStringLiteral("SprachWahl.xml");
constexpr qsizetype kDeclarationSearch = 256;

// The parsed catalogue lives for the whole process; a failed load leaves loaded false so that the
// next lookup tries again with a fresh document.
struct CatalogueState {
    std::unique_ptr<pugi::xml_document> document;
    bool loaded = false;
};

CatalogueState& state() {
    static CatalogueState s;
    return s;
}

// The encoding named in the XML declaration at the start of the file, or "".
QByteArray DeclaredEncoding(const QByteArray& bytes) {
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch match =
        declaration.match(QString::fromLatin1(bytes.left(kDeclarationSearch)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// pugixml knows ISO-8859-1 by name but not Windows-1252, the code page the family's programs
// write their catalogues in: such a file is decoded here and handed over as UTF-8.
bool loadFrom(pugi::xml_document& document, const QString& folder) {
    // An unset folder would name a file in whatever the current folder happens to be.
    if (folder.isEmpty()) return false;
    const QString path = folder + kCatalogueFile;
    if (!fsys::FileExists(path)) return false;
    QFile file(fsys::NativePath(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    const QByteArray declared = DeclaredEncoding(bytes);
    if (declared == "windows-1252" || declared == "cp1252" || declared == "x-cp1252") {
        bytes = DecodeWindows1252(bytes).toUtf8();
        encoding = pugi::encoding_utf8;
    }
    return document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                pugi::parse_default, encoding);
}

bool ensureLoaded() {
    CatalogueState& s = state();
    if (s.document && s.loaded) return true;
    s.document = std::make_unique<pugi::xml_document>();
    s.loaded =
        loadFrom(*s.document, App().InstallFolder) || loadFrom(*s.document, App().DatabaseFolder);
    return s.loaded;
}

// Key and language go in as XPath variables, never into the expression text, so that no key can
// change what the expression selects.
struct Query {
    pugi::xpath_variable_set variables;
    std::unique_ptr<pugi::xpath_query> query;

    Query() {
        variables.add("key", pugi::xpath_type_string);
        variables.add("language", pugi::xpath_type_string);
        query = std::make_unique<pugi::xpath_query>(
            "/Kuvero/elements[@name=$key]/element[@sprache=$language]", &variables);
    }
};

Query& query() {
    static Query q;
    return q;
}

bool isXmlBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void appendCharacterData(const pugi::xml_node& node, std::string& text) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            appendCharacterData(child, text);
    }
}

// The element's text as the XML document object reports it: all character data below it, without
// the white space that formats the file around it.
QString textContent(const pugi::xml_node& node) {
    std::string text;
    appendCharacterData(node, text);
    const QString result = QString::fromUtf8(text);
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && isXmlBlank(result.at(begin).unicode())) ++begin;
    while (end > begin && isXmlBlank(result.at(end - 1).unicode())) --end;
    return result.mid(begin, end - begin);
}

// The catalogue's own text of key in language; empty when the catalogue or the text is missing.
QString catalogueEntry(const QString& key, int language) {
    try {
        if (!ensureLoaded()) return {};
        // The catalogue's own expression quotes the key with double quotes, so such a key never
        // matched; it still gives nothing.
        if (key.contains(u'"')) return {};
        Query& q = query();
        const QByteArray keyUtf8 = key.toUtf8();
        const QByteArray languageText = QByteArray::number(language);
        q.variables.set("key", keyUtf8.constData());
        q.variables.set("language", languageText.constData());
        const pugi::xpath_node match = q.query->evaluate_node(*state().document);
        if (!match.node()) return {};
        return textContent(match.node());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

QString CatalogueText(const QString& key, int language) {
    if (language == 0) language = App().CurrentLanguage;
    // A catalogue may hold further languages; the program speaks only those of its table.
    if (!LanguageWithId(language)) return {};
    const QString text = catalogueEntry(key, language);
    return text.isEmpty() ? CatalogueDefault(key, language) : text;
}

void ResetCatalogue() {
    state().document.reset();
    state().loaded = false;
}

}  // namespace kv
