#pragma once
// Access keys of supplier notes taken from a folder of NF-e XML files: each file's key goes into the
// note recorded on entry for the same supplier (by CNPJ), series and number that still has no key. A
// file that cannot be read, or that would fit several notes, changes nothing and is logged.

#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::invoicing {

struct TImportacaoChaves {
    int arquivos = 0;     // "*.xml" files of the folder
    int processadas = 0;  // files tried
    int importadas = 0;   // notes that got their key
    QStringList log;      // one line per file that changed nothing for a reason worth telling
    bool logGravado = false;
};

// The XML files of the folder, by name.
QStringList ArquivosXmlDaPasta(const QString& pasta);

// Each file is its own transaction. With gerarLog and at least one log line, the log is written as
// pasta/log.txt. `andamento` is called after every counter change.
TImportacaoChaves ImportarChavesDaPasta(core::AppContext& ctx, const QString& pasta, bool gerarLog,
                                        const std::function<void(const TImportacaoChaves&)>& andamento = {});

}  // namespace zc::invoicing
