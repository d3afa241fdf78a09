#pragma once
// Repairs the totals stored on fiscal records (nfiscal) from their item rows:
// - by period: every note of the branch issued in a range is re-totalled (products, discount, PIS,
//   COFINS, ICMS and ICMS ST); a note that cannot be re-totalled is left as it was and listed in
//   the error file;
// - by list: the notes of the order numbers of a text file get the ICMS sums of their orders, on the
//   orders and on the notes, in one transaction;
// - by XML: a note received from another party gets the item taxes and totals of its NF-e file, on
//   its item rows, its order and itself, in one transaction.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace zc::db { class Connection; }
namespace zc::core { class Progress; }
namespace zc::fiscal::xml { class TNFe; }

namespace zc::invoicing {

inline const QString kErrosRecalcFile = QStringLiteral("ERROS_RECALCNF.TXT");

struct RecalcPeriodo {
    QString filial;
    QDate inicio, fim;
    std::optional<int> nf;    // one note number only
    QString es;               // "E", "S" or empty for both
    bool soNulos = false;     // only notes with an item row without CFOP
};

// The eight totals of a note as its item rows give them.
struct TotaisNota {
    Money totprod, desconto, pis, cofins, baseicms, impicms, baseicmsst, impicmsst;
};

struct ResultadoRecalc {
    int notas = 0;          // notes selected
    int recalculadas = 0;   // notes handled
    QStringList falhas;     // lines of the error file
};

int ContaNotasPeriodo(db::Connection& db, const RecalcPeriodo& p);
// Writes the error file (errorFile) when some note failed; removes it when none did.
ResultadoRecalc RecalcNFs(db::Connection& db, const RecalcPeriodo& p, const QString& errorFile, core::Progress* progress);

// The order numbers of a list file: one per line, blanks ignored. Throws std::runtime_error with a
// message in Portuguese naming the line that is not a number.
QList<int> LePedidosDaLista(const QByteArray& content);
// Re-sums the ICMS of the notes of those orders; a number without exactly one note is skipped.
// Returns the notes recalculated.
int RecalcTXT(db::Connection& db, const QList<int>& pedidos, core::Progress* progress);

// The received note (not issued by the company) whose access key the file carries.
struct NotaRecebida {
    int nped = 0, nf = 0;
    QString tipocf, cliforn;
    QDate dtemissao;
    Money vlcontabil;
};
// The access key of a read NF-e: the protocol's, else the one of the document's identifier.
QString ChaveDaNFe(const fiscal::xml::TNFe& nfe);
std::optional<NotaRecebida> LocalizaNotaRecebida(db::Connection& db, const QString& chave);
// Writes the XML's item taxes over the note's item rows, in order (each XML item takes rows until
// their quantities reach its own, the values shared in proportion), then the totals of the order and
// the note. Throws std::runtime_error (message in Portuguese) when the rows do not match the items;
// nothing is written then.
void RecalcXML(db::Connection& db, const NotaRecebida& nota, const fiscal::xml::TNFe& nfe);

}  // namespace zc::invoicing
