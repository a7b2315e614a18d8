// The exchange wizard's definition file: "Exportovat" writes the definition's pairs, "Importovat"
// adds the pairs of a file to them.

#include "vexmain/exchange/TInExSetingDlg.h"

#include "platform/file/SaveFile.h"
#include "vexmain/exchange/definitionfile.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/exchange/exchangenames.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using vx::exchange::Error;
using vx::exchange::FieldText;
using vx::exchange::ForEachRow;
using vx::exchange::TDefinitionTablePair;
using vx::exchange::XmlFilter;

namespace {

// Deeper than this a pair is not followed: the table-pair dialogs never nest so far, and the file
// reader takes elements nested up to 256 deep.
constexpr int MaxPairDepth = 200;

} // namespace

void TInExSetingDlg::Button12Click()
{
    const QString chosen = ChooseFile(true, XmlFilter, QStringLiteral("xml"), QString());
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".XML"));

    QList<TDefinitionTablePair> pairs;
    WrittenPairs.clear();
    WriteTablePairs(pairs, 1, 0, -1);
    // Written beside and put in place at the end, so a failure leaves the old file whole.
    vx::file::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(vx::exchange::WriteDefinitionDocument(pairs)) < 0 ||
        !file.commit())
        Error(this, QStringLiteral("Soubor %1 nelze zapsat.\n%2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void TInExSetingDlg::WriteTablePairs(QList<TDefinitionTablePair>& pairs, int depth, int parentKey,
                                     int parentIndex)
{
    if (depth > MaxPairDepth)
        return;
    const QString handle = QStringLiteral("Open") + QString::number(parentKey);
    QList<int> keys;
    ForEachRow(handle, QStringLiteral("select * from imextab where idie=:idie and idklic=:idklic"),
               {{QStringLiteral("idie"), DefinitionKey}, {QStringLiteral("idklic"), parentKey}},
               [&] { keys << FieldText(handle, "klic").toInt(); });
    for (int key : keys) {
        // A pair that names itself or a pair above it as parent is written once.
        if (WrittenPairs.contains(key))
            continue;
        const int index = WriteTablePair(pairs, depth, key, parentIndex);
        if (index >= 0)
            WriteTablePairs(pairs, depth + 1, key, index);
    }
}

int TInExSetingDlg::WriteTablePair(QList<TDefinitionTablePair>& pairs, int depth, int pairKey,
                                   int parentIndex)
{
    const QString handle = QStringLiteral("OpenK") + QString::number(depth);
    int found = 0;
    TDefinitionTablePair pair;
    pair.Parent = parentIndex;
    ForEachRow(handle, QStringLiteral("select * from imextab where klic=:klic"),
               {{QStringLiteral("klic"), pairKey}}, [&] {
                   ++found;
                   pair.Source = FieldText(handle, "odtabulka");
                   pair.Target = FieldText(handle, "dotabulka");
                   pair.Link = FieldText(handle, "propojeni");
               });
    if (found != 1)
        return -1;
    WrittenPairs.insert(pairKey);
    WriteFieldPairs(pair, depth, pairKey);
    pairs.append(pair);
    return int(pairs.size() - 1);
}

void TInExSetingDlg::WriteFieldPairs(TDefinitionTablePair& pair, int depth, int pairKey)
{
    const QString handle = QStringLiteral("Open1S") + QString::number(depth);
    ForEachRow(handle, QStringLiteral("select * from imexpole where idtab=:idtab"),
               {{QStringLiteral("idtab"), pairKey}}, [&] {
                   pair.Fields.append({FieldText(handle, "odpole"), FieldText(handle, "dopole"),
                                       FieldText(handle, "operace")});
               });
}

void TInExSetingDlg::Button11Click()
{
    const QString path = ChooseFile(false, XmlFilter, QStringLiteral("xml"), QString());
    if (path.isEmpty())
        return;
    QList<TDefinitionTablePair> pairs;
    QString why;
    if (!vx::exchange::ReadDefinitionFile(path, pairs, why)) {
        Error(this, why);
        return;
    }
    if (!pairs.isEmpty())
        StoreTablePairs(pairs, false);
    RefillTableTree();
}
