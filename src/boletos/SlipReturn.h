#pragma once
// Bank return files: reads the file a bank delivers for a slip account through the slip component
// and applies its records to the slips of the account: entry confirmations, refusals and
// settlements (the receivable closed, the cash entries booked). Everything else goes to the history.

#include "boletos/SlipAccount.h"

#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::boletos {

enum class ReturnLayout { Cnab400 = 0, Cnab240 = 1, BbCbr643 = 2 };

inline const QString kMsgSoBancoBrasil = QStringLiteral("Este tipo de arquivo é utilizado somente pelo Banco do Brasil");
inline const QString kMsgSicoob240 = QStringLiteral("Para retorno Sicoob, utilizar CNAB 240");
inline const QString kMsgArquivoVazio =
    QStringLiteral("ATENÇÃO: Arquivo vazio ou corrompido! Baixe novamente do site do Banco.");
inline const QString kMsgArquivoInvalido =
    QStringLiteral("ATENÇÃO: Arquivo INVÁLIDO ou diferente do esperado! Baixe novamente do site do Banco.");

struct ReturnRun {
    QStringList history;        // the processing history, one entry per line
    int confirmed = 0, refused = 0, settled = 0, skipped = 0;
    bool applied = false;       // false: the file was refused and nothing changed
};

// The history file name proposed for a return file: "MSG_" + the name without its last three
// characters + "TXT" (CB0105.RET gives MSG_CB0105.TXT).
QString HistoryFileName(const QString& returnFile);

// Reads the file and applies every record in one transaction. A file the layout or account does not
// fit, or any malformed line, is refused whole (core::UserMessageError or the component's refusal
// naming the line) and nothing is changed; an empty or unrecognised file only fills the history.
// caixa: the workstation's cash register number.
ReturnRun ApplyReturnFile(core::AppContext& ctx, const SlipAccount& account, ReturnLayout layout, const QString& path,
                          const QString& caixa);

}  // namespace zc::boletos
