#pragma once
// The definition file "NastaveniImportu": the table pairs and field pairs of an exchange
// definition as an XML document in Windows-1250.
//
// A definition whose pairs form a chain (one top pair, each pair with at most one child) is
// written flat, every "Tabulka" a child of the root, and read back as a chain: each pair the child
// of the one read before it. A definition with sibling pairs is written with the children's
// "Tabulka" elements inside their parent's, under <NastaveniImportu verze="2">, and read back as
// that tree.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace vx::exchange {

struct TDefinitionFieldPair {
    QString Source, Target, Operation;
};

struct TDefinitionTablePair {
    // The index of the parent pair in the list; -1 for a top pair. A parent precedes its children.
    int Parent = -1;
    QString Source, Target, Link;
    QList<TDefinitionFieldPair> Fields;
};

// One part of a scanned document (the program's XML scanner, as the requests files are read): a
// start tag (with its attributes), an end tag or a text content, trimmed; whitespace between
// elements, an empty-element tag (<X/>), character-data sections, comments and processing
// instructions give no part.
struct TXmlPart {
    enum Kind { StartTag, EndTag, Content };
    Kind Type = Content;
    QString Name;
    QString Text;
    QList<std::pair<QString, QString>> Attributes;
};

// The parts of the document, or false with the reason in error. The encoding is the byte-order
// mark's, else the one the declaration names, else UTF-8. The document may hold no DTD; it is at
// most MaxDefinitionFileSize bytes, and elements nest at most 256 deep.
bool ScanXmlParts(const QByteArray& document, QList<TXmlPart>& parts, QString& error);
constexpr qsizetype MaxDefinitionFileSize = 16 * 1024 * 1024;

// The document's text: the pairs as the header above says, tab indents, CR LF line ends; texts
// that XML reserves are escaped and characters outside Windows-1250 written as references.
QByteArray WriteDefinitionDocument(const QList<TDefinitionTablePair>& pairs);

// The pairs of a document, in the order to store them; false with the reason in error when the
// document cannot be scanned or a name in it is not one that a table, field, link or operation
// may bear (then no pair is given).
bool ReadDefinitionDocument(const QByteArray& document, QList<TDefinitionTablePair>& pairs, QString& error);

// The pairs of the document in the file at path; false with a message naming the file when it
// cannot be read, is larger than MaxDefinitionFileSize or its document cannot be read.
bool ReadDefinitionFile(const QString& path, QList<TDefinitionTablePair>& pairs, QString& error);

// True when the name may be stored: at most 250 characters, no control characters, quotes, ";"
// or "--".
bool IsAcceptableName(const QString& name);

} // namespace vx::exchange
