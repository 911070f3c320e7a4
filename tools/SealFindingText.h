#pragma once
// The words the seal dialogs and the seal bar use for what a check found, and the names of seal types.

#include <QString>
#include <QStringList>

#include "SignatureStatusInfo.h"

namespace sealtext {

// One sentence (ending in "。") for one finding, worded by its check and its verdict: a finding the checker
// could not make (verdict Uncheckable) says what could not be checked and why, never that anything is wrong;
// any other verdict says what the check found wrong. A signature record reads 签名 where a seal reads 签章.
// The sentence for a changed protected file keeps its <b> markup; the others are plain.
QString findingText(const ofd::SignatureFinding &finding, bool signature);

// The sentences of a failed record: one per check that failed (a check that failed twice once), in the
// order the engine found them. A record that carries no findings gets the one sentence its status allows,
// which never claims more than the status says.
QStringList failureTexts(const ofd::SignatureStatusInfo &record);

// The seal type's name followed by its number, "发票专用章（3）"; the bare number for a type without a name.
QString sealTypeName(std::uint32_t type);

// What the details dialog's list shows for a record: the seal's name (for a signature, or a seal without a
// name, its signer), then the signer when that differs, then the signing time, one per line.
QString listEntryText(const ofd::SignatureStatusInfo &record, int index);

}  // namespace sealtext
