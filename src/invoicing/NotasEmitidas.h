#pragma once
// Import of the fiscal documents the branch issued but that are missing from the database: the NF-e
// and NFC-e files of one month in the branch's note folder, with the cancellation and correction-letter
// event files beside them. Every file of the month becomes a row of the work table nfemitidas; each row
// is checked against the catalogue and the parties, then imported: a note as an order (through the
// counter form, by the screen), a cancellation cancels the order of the note, a correction letter
// becomes a cce row.
//
//   NotasEmitidas s(ctx);
//   QStringList memo = s.Carregar("202503", progresso);   // list, mark, analyse
//   for (NotaEmitida& n : s.Lista(false)) if (n.prodOk == 1 && n.natop == kNatCancelamento) s.CancelarNota(n, ui, erro);
//
// File names come from the folder's listing only; a name read back from the table is refused when it
// is not a bare file name.

#include "orders/OrderTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::fiscal::xml { class TNFe; }

namespace zc::invoicing {

inline const QString kNatCancelamento = QStringLiteral("Cancelamento");
inline const QString kNatCartaCorrecao = QStringLiteral("Carta de Correção");
inline const QString kNatNaoEmitida = QStringLiteral("Nota não emitida/inutilizada");

// One row of nfemitidas.
struct NotaEmitida {
    QString arqxml, chavenfe;
    int nf = 0;
    QString serie, tpnf, op, natop, es, cliforn, tipo, nome, fj, uf;
    bool contribuinte = false;
    QDateTime dtped;
    double vlped = 0;
    int nped = 0;
    std::optional<int> prodOk;   // none: errors found; 1 ready; 2 in the system
};

// A note read into the order in memory.
struct LeituraNota {
    bool ok = false;
    std::vector<orders::AuxPed> itens;
    QString obsxml;
    QStringList historico;
    std::shared_ptr<fiscal::xml::TNFe> nota;
};

class NotasEmitidas {
public:
    explicit NotasEmitidas(core::AppContext& ctx);

    // "NE" (NF-e and NFC-e). The CF-e kind needs the SAT component's reader.
    QString TipoNF = QStringLiteral("NE");

    // The rows in list order (NF, ES descending); only those with errors when soErros.
    QList<NotaEmitida> Lista(bool soErros) const;
    int Qtde() const;
    // Rows marked 1 (rows without a mark are not counted).
    int Pendentes() const;
    int ComErros() const;
    void Limpar();

    // The month the rows' files are read from ("yyyymm"); Carregar sets it.
    void DefineMes(const QString& anoMes) { m_anoMes = anoMes; }
    const QString& Mes() const { return m_anoMes; }
    // The month's folder of the notes ("yyyymm" under the branch's note folder).
    QString Pasta(const QString& anoMes) const;
    // The file of a row; empty when the stored name is not a bare file name.
    QString Arquivo(const NotaEmitida& n) const;

    // Reads every file of the month, writes their rows in one transaction (with the parties the notes
    // name that were missing), then marks the rows already in the system and analyses the others.
    // Returns the history lines (files not read, notes with errors). progresso(done, total).
    QStringList Carregar(const QString& anoMes, const std::function<void(int, int)>& progresso = {});

    // A row with an order number is; otherwise its note (or correction letter) is looked up and the
    // row written with the order number and mark 2.
    bool NotaCadastrada(NotaEmitida& n);
    // Marks the row 1 (ready) or leaves it unmarked with the history lines of its errors; the row is
    // written. leitura, when given, keeps the items read.
    void AnalisarNota(NotaEmitida& n, QStringList& memo, LeituraNota* leitura = nullptr);
    // The note's file into the order in memory (the items, the observations).
    LeituraNota LerNota(const NotaEmitida& n);

    // Writes the row's state (party, mark, order number).
    void Gravar(const NotaEmitida& n);

    // Cancels the order of the note the row cancels (or reverses); a note not in the system marks the
    // row done with the consumer. One transaction; false with erro when nothing was written.
    bool CancelarNota(NotaEmitida& n, core::Interaction& ui, QString& erro);
    // The row's correction letter as a cce row of the note. One transaction.
    bool CriarCCE(NotaEmitida& n, QString& erro);

private:
    struct Operacao {
        QString codigo, nome, es;
    };
    struct NotaFiscalAchada {
        int nped = 0;
        QString tipocf, cliforn;
    };
    std::optional<NotaFiscalAchada> achaNotaFiscal(int nf, const QString& serie, const QString& tpnf) const;

    core::AppContext& m_ctx;
    QString m_anoMes;
};

}  // namespace zc::invoicing
