#pragma once
// Names that the exchange's sources share: the exchange engine's connections to the source and
// the target of a run, the source kind of the transfer queue and the file filter of XML files.

#include <QString>

namespace vx::exchange {

inline const QString EngineSource = QStringLiteral("Pr1");
inline const QString EngineTarget = QStringLiteral("Pr2");

inline const QString TransferQueue = QStringLiteral("XML přenos");
inline const QString XmlFilter = QStringLiteral("XML (*.xml);;Všechny soubory (*)");

} // namespace vx::exchange
