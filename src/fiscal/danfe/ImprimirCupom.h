#pragma once
// The entry the invoicing service uses to print NFC-e receipts on the workstation's receipt printer:
// the sale (DANFCe), the receipt of an event (cancellation, correction letter) and the receipt of a
// voiding of numbers. Each builds the receipt for the printer model of the machine settings, sends
// it as one job to the printer's port (a device file such as /dev/usb/lp0, a CUPS raw queue, or a
// plain file) and returns the bytes sent. A failure raises nfe::ERIRiNFeException with a message for
// the user; nothing is printed then.
//
//   const CupomConfig cfg = LerCupomConfig(ctx.db(), session.machineKey(), session.vFilial);
//   if (cfg.TemImpressora()) ImprimirCupomNFCe(nota, CupomOpcoes{cfg});

#include "fiscal/danfe/DanfeEventos.h"
#include "fiscal/xml/NFe.h"
#include "platform/print/RawSink.h"
#include "platform/print/ReceiptTags.h"
#include "platform/types/Money.h"

#include <QByteArray>
#include <QString>

namespace zc::db { class Connection; }
namespace zc::fiscal::nfe { class TRIRiNFe; }

namespace zc::fiscal::danfe {

// The receipt printer of the workstation (its cfg row).
struct CupomConfig {
    QString MCUPOM;          // model text ("Epson", "Bematech", "Daruma", "Elgin", "Diebold"); empty: none
    QString PORTAC;          // port
    int SALTO_CUPOM = 0;     // lines fed between receipts
    bool IMPRIME1LINHA = false;  // each item on one line
    bool TemImpressora() const { return !MCUPOM.trimmed().isEmpty(); }
};

// The cfg row of the machine and branch; an empty config when there is none.
CupomConfig LerCupomConfig(db::Connection& db, const QString& nrohd, const QString& filial);

// The printer model for the text of MCUPOM: "Epson" and "Elgin" ESC/POS, "Bematech", "Daruma" and
// "Diebold" their own; any other text keeps `atual` (Bematech when nothing was chosen before).
print::ReceiptModel ModeloCupomPorTexto(const QString& texto,
                                        print::ReceiptModel atual = print::ReceiptModel::BematechEsc);

struct CupomOpcoes {
    CupomConfig cfg;
    QString sistema = QStringLiteral("Zelcora");  // footer line
    QString site;           // company site; printed as " Site: " + site
    QString logo;           // a 1-bit BMP file; otherwise the logo stored in the printer
    bool viaConsumidor = false;  // which copy a note without protocol is
    zc::Money troco;        // change printed when the note has none
    int copias = 1;
    int casasValorUnitario = 2;
    // The NF-e component, for notes that lack their QR code or consultation address; may be null.
    nfe::TRIRiNFe* componente = nullptr;
    print::SinkFactory destino = print::defaultSink;  // tests catch the job
};

QByteArray ImprimirCupomNFCe(const xml::TNFe& nota, const CupomOpcoes& opcoes);
QByteArray ImprimirCupomEvento(const xml::TNFe& nota, const TEventoImpresso& evento, const CupomOpcoes& opcoes);
// The note is optional: with it, its issuer heads the receipt.
QByteArray ImprimirCupomInutilizacao(const TInutNFeImpressa& inutilizacao, const xml::TNFe* nota,
                                     const CupomOpcoes& opcoes);

}  // namespace zc::fiscal::danfe
