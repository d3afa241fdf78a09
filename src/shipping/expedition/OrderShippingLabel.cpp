/*
 * Prints one saved order's shipping label straight after a sale, outside the expedition list. It
 * reads the order from ctr, then the customer, the optional delivery address, the carrier name,
 * the sender company and the student, and builds the destination lines once. It then dispatches on
 * the session's label model name. Matrix text goes to the raw printer, thermal models go to the
 * label libraries or label files, and laid-out models go through the injected print callback,
 * which by default goes to ImprimirNaImpressora. A model matched by no branch returns without
 * printing.
 */
#include "shipping/expedition/OrderShippingLabel.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "labels/ArgoxLibrary.h"
#include "labels/FrmRiriEtq.h"
#include "labels/RawLabelFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/RawPrint.h"
#include "platform/report/ReportOutput.h"
#include "shipping/expedition/Carriers.h"
#include "shipping/expedition/ExpeditionLayouts.h"

#include <QDir>
#include <QPrinter>

namespace zc::shipping {

// selImp gives the index of the wanted printer in the installed list. With no installed printers
// the QPrinter keeps its default setup.
void ImprimirNaImpressora(const report::ReportDocument& doc, const QString& impressora) {
    QPrinter printer;
    const QStringList instaladas = report::installedPrinters();
    if (!instaladas.isEmpty()) printer.setPrinterName(instaladas.value(report::selImp(instaladas, impressora)));
    report::printDocument(doc, printer);
}

namespace {

// The order as the label reads it.
struct Pedido {
    // For each number, zero means absent: nped 0 is an order not found, entrega 0 no delivery
    // address, aluno 0 no student, nf 0 no invoice.
    int nped = 0, nsite = 0, entrega = 0, aluno = 0, qtcompl = 0, nf = 0;
    QString cliforn, transp, especie, peso;
};

// Returns a default Pedido with nped 0 when no ctr row matches, and the caller tests for that.
Pedido lerPedido(db::Connection& db, int nped) {
    db::Query q(db, QStringLiteral("SELECT nped, nsite, cliforn, entrega, transp, qtcompl, especie, peso, aluno, nf "
                                   "FROM ctr WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    Pedido p;
    if (!q.next()) return p;
    p.nped = q.toInt(QStringLiteral("nped"));
    p.nsite = q.toInt(QStringLiteral("nsite"));
    p.cliforn = q.str(QStringLiteral("cliforn"));
    p.entrega = q.toInt(QStringLiteral("entrega"));
    p.transp = q.str(QStringLiteral("transp"));
    p.qtcompl = q.toInt(QStringLiteral("qtcompl"));
    p.especie = q.str(QStringLiteral("especie"));
    p.peso = q.str(QStringLiteral("peso"));
    p.aluno = q.toInt(QStringLiteral("aluno"));
    p.nf = q.toInt(QStringLiteral("nf"));
    return p;
}

// Empty when the code has no row, because a null QVariant converts to an empty string.
QString pais(db::Connection& db, int codigo) {
    return db.scalar(QStringLiteral("SELECT nome FROM paises WHERE codigo = :c"), {{QStringLiteral(":c"), codigo}}).toString();
}

}  // namespace

void ImpEtiq(core::AppContext& ctx, int nped, const QString& titulo, const ImprimirDocumento& imprimir) {
    db::Connection& db = ctx.db();
    const QString modelo = ctx.session().vModEtiq;
    const QString impEtiq = ctx.session().vImpEtiq;
    const Pedido o = lerPedido(db, nped);
    // An unknown order prints nothing and raises no error.
    if (o.nped == 0) return;
    // The party lookup always uses type "C". A missing party becomes an all-empty Party, so the
    // text building below still runs.
    const core::Party cf = core::OpenPartyByCode(db, QStringLiteral("C"), o.cliforn).value_or(core::Party{});
    const std::optional<core::Delivery> ent = o.entrega > 0 ? core::OpenDelivery(db, o.entrega) : std::nullopt;
    const QString vNF = o.nf > 0 ? QString::number(o.nf) : QString();
    const QString nomeTransp = CarrierName(db, o.transp);
    const Remetente empr = LerRemetente(db, ctx.session().vFilial);
    const bool comComplemento = !cf.complemento.trimmed().isEmpty();

    // The label values.
    QString dest = cf.razsocial.trimmed().isEmpty() ? cf.nome : cf.razsocial;
    // A delivery address replaces the customer's: the destination name becomes the delivery
    // contact, and every address line comes from the delivery record.
    QString endereco, bairro, cidadeLinha, cep;
    int codPais = 0;
    if (ent) {
        dest = ent->contatoe;
        endereco = ent->ende + QLatin1Char(' ') + ent->nume + QLatin1Char(' ') + ent->comple;
        bairro = ent->bairroe;
        cidadeLinha = ent->cepe + QStringLiteral("  ") + ent->cide.trimmed() + QStringLiteral("  ") + ent->ufe;
        cep = ent->cepe;
        codPais = ent->paise;
    } else {
        // When the customer has a complement it moves to the district line ("compl - bairro") and
        // the address keeps only street and number. Otherwise the empty complement is still
        // appended after two blanks.
        endereco = comComplemento ? cf.endereco + QStringLiteral("  ") + cf.num
                                  : cf.endereco + QStringLiteral("  ") + cf.num + QStringLiteral("  ") + cf.complemento;
        bairro = comComplemento ? cf.complemento + QStringLiteral(" - ") + cf.bairro : cf.bairro;
        cidadeLinha = cf.cep + QStringLiteral("  ") + cf.cidade.trimmed() + QStringLiteral("  ") + cf.estado;
        cep = cf.cep;
        codPais = cf.pais;
    }
    // The country is looked up and added to the city line only for a non-zero code.
    const QString nomePais = codPais != 0 ? pais(db, codPais) : QString();
    if (codPais != 0) cidadeLinha += QStringLiteral("  ") + nomePais;
    const QString cepDig = core::DigitsOnly(cep);
    const QString endEmpr = empr.endereco + QStringLiteral("  ") + empr.num + QStringLiteral("  ") + empr.complemento;
    const QString cidEmpr = empr.linhaCidade();
    std::optional<core::Student> aluno;
    // Student lines are filled only when base.obs starts with '5', the same test the expedition
    // screen uses to offer the Escola type.
    const bool escolar = db.scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(QLatin1Char('5'));
    if (o.aluno > 0) aluno = core::OpenStudent(db, o.cliforn, o.aluno);
    const QString linhaAluno = aluno && escolar ? QStringLiteral("Aluno: ") + aluno->nome : QString();
    const QString linhaSerie = aluno && escolar ? QStringLiteral("Série: ") + aluno->serie : QString();
    // The site number, when it is 1 or more, replaces the order number on the label. For example,
    // nped 812 with nsite 0 shows 812.
    const QString codigoPedido = QString::number(o.nsite >= 1 ? o.nsite : o.nped);
    // Never below 1, so qtcompl 0 still prints one label in the matrix model.
    const int volumes = qMax(1, o.qtcompl);

    if (modelo == QLatin1String("Matricial 1 Coluna - PIMACO 58906")) {
        print::TRawPrint p;
        p.PrinterName = impEtiq;
        // Here a printer that does not open raises UserMessageError for the caller to show.
        if (!p.Open()) throw core::UserMessageError(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
        p.SetMatrixPrinter(true);
        p.InitPrinter();
        p.Write(QByteArray("\x1bM"));
        // This model builds its own city line and upper-cases every text with PlainUpperText.
        // Without a delivery address the address line is the bare street, with no number or
        // complement.
        QString cidade = (ent ? ent->cepe + QStringLiteral("  ") + ent->cide.trimmed() + QStringLiteral("  ") + ent->ufe
                              : cf.cep + QStringLiteral("  ") + cf.cidade.trimmed() + QStringLiteral("  ") + cf.estado);
        if (codPais != 0) cidade += QStringLiteral("  ") + core::PlainUpperText(nomePais);
        const QStringList linhas{QStringLiteral("  DESTINATARIO: "), QStringLiteral("  ") + core::PlainUpperText(dest),
                                 QStringLiteral("  ") + core::PlainUpperText(ent ? endereco : cf.endereco),
                                 QStringLiteral("  ") + core::PlainUpperText(ent ? ent->bairroe : cf.bairro),
                                 QStringLiteral("  ") + core::PlainUpperText(cidade)};
        const QString l6 = vNF.isEmpty() ? QStringLiteral("  ")
                                         : QStringLiteral("  Nota Fiscal: ") + vNF + QStringLiteral("   Peso  : ") + core::PlainUpperText(o.peso);
        // The carrier name is printed only when the order has a carrier code.
        const QString l8 = QStringLiteral("  Transp: ") + (o.transp.trimmed().isEmpty() ? QString() : core::PlainUpperText(nomeTransp));
        int r = 0;
        for (int i = 1; i <= volumes; ++i) {
            for (int k = 0; k < 5; ++k) p.Print(r + k + 1, 0, linhas[k]);
            p.Print(r + 7, 0, l6 + (volumes >= 2 ? o.especie + QLatin1Char(' ') + QString::number(i) + QLatin1Char('/') + QString::number(volumes) : QString()));
            p.Print(r + 8, 0, l8);
            for (int k = 9; k <= 11; ++k) p.Print(r + k, 0, QStringLiteral(" "));
            r += 12;
            p.Print(r, 0, QStringLiteral(" "));
        }
        p.Close();
        return;
    }
    // The sender and destination are passed as LegendasCaixa captions. The destination line joins
    // street, number, complement and district, and the invoice caption is set only when there is
    // an invoice.
    if (modelo == QStringLiteral("Etiquetas p/ Caixas (meia página)")) {
        LegendasCaixa l;
        l.destNome = dest;
        l.destEndereco = ent ? ent->ende + QLatin1Char(' ') + ent->nume + QLatin1Char(' ') + ent->comple + QStringLiteral("  ") + ent->bairroe
                             : cf.endereco + QStringLiteral("  ") + cf.num + QStringLiteral("  ") + cf.complemento + QStringLiteral("  ") + cf.bairro;
        l.destCepCidUf = cidadeLinha;
        l.nome = empr.nome;
        l.endereco = endEmpr;
        l.cepCidUf = cidEmpr;
        if (!vNF.isEmpty()) l.nfiscal = QStringLiteral("NF: ") + vNF;
        // One label: the captions are the order's, whatever the work list holds.
        imprimir(GerarEtiquetas(LayoutEtiqueta::EtiqCx1, {LinhaMalaDir{}}, titulo, l), impEtiq);
        return;
    }
    // Thermal models are recognised by their five-letter prefix. A prefixed name that fits neither
    // of the first two branches prints through the label form.
    if (modelo.left(5) == QLatin1String("Argox") || modelo.left(5) == QLatin1String("Zebra")) {
        if (modelo == QLatin1String("Argox OS214T")) {
            labels::TArgoxLibrary lib(impEtiq, ctx.session().Dirdados);
            labels::ImprimirEtiquetaEnvioArgox(lib, dest, endereco, bairro, cidadeLinha, cepDig, empr.nome, endEmpr, cidEmpr,
                                               vNF, nomeTransp, o.peso);
        } else if (modelo.startsWith(QLatin1String("Zebra"))) {
            // One label file is written per box in the etiquetas folder under Dirdados, which is
            // created if missing, and the files are then sent together. Dirdados is joined without
            // a separator. The last argument is 1 for the plain model name and 2 for the other
            // name with this prefix.
            const QString pasta = ctx.session().Dirdados + QStringLiteral("etiquetas");
            QDir().mkpath(pasta);
            QStringList arquivos;
            // This loop counts qtcompl itself: 3 boxes give labels numbered 1 to 3 captioned
            // "Caixa: 1/3" to "Caixa: 3/3". A count of 0 writes no file, and the guard below then
            // sends nothing.
            for (int i = 1; i <= o.qtcompl; ++i)
                arquivos << labels::GravarEtiquetaEnvioEPL2(
                    pasta, dest, endereco, bairro, cidadeLinha, cepDig, empr.nome, endEmpr, cidEmpr, vNF, nomeTransp, o.peso,
                    QString::number(i), QStringLiteral("Caixa: %1/%2").arg(i).arg(o.qtcompl), linhaAluno, linhaSerie,
                    modelo == QLatin1String("Zebra TLP 2844") ? 1 : 2);
            if (!arquivos.isEmpty()) labels::EnviarArquivosEtiqueta(arquivos, impEtiq);
        } else {
            labels::TFrmRiriEtq etq(impEtiq);
            if (modelo == QLatin1String("Argox OS214 Plus - Sem Remetente")) {
                etq.ImpEtiqArgox2(dest, endereco, bairro, cidadeLinha, cepDig, empr.nome, endEmpr, cidEmpr, vNF, nomeTransp, o.peso);
            } else {
                // The text for this label is the student (name / school name / series) when there
                // is one, else the full delivery address, else empty.
                QString textoEntrega;
                if (aluno)
                    textoEntrega = aluno->nome + QStringLiteral(" / ") + core::CustomerName(db, aluno->escola) + QStringLiteral(" / ") + aluno->serie;
                else if (ent)
                    textoEntrega = ent->ende + QLatin1Char(' ') + ent->nume + QLatin1Char(' ') + ent->comple + QLatin1Char(' ') +
                                   ent->bairroe + QLatin1Char(' ') + ent->cide + QLatin1Char(' ') + ent->ufe;
                etq.ImpEtiqArgoxP(dest, endereco, bairro, cidadeLinha, cepDig, empr.nome, endEmpr, cidEmpr, vNF, nomeTransp, o.peso,
                                  codigoPedido, textoEntrega);
            }
        }
        return;
    }
    // Laid-out destination labels are built as a single LinhaMalaDir and handed to imprimir with
    // the label printer's name.
    if (modelo.left(12) == QStringLiteral("Destinatário")) {
        LinhaMalaDir r;
        // For a school carrier and an order with a student, the label addresses the student at the
        // school: student name, school company name and series, with the sender's name in the
        // carrier field. City, state and CEP stay empty.
        if (nomeTransp.contains(QLatin1String("ESCOLA")) && o.aluno > 0) {
            if (aluno) r.NOME = aluno->nome;
            r.ENDERECO = aluno ? core::CustomerCompanyName(db, aluno->escola) : QString();
            r.BAIRRO = QStringLiteral("Série: ") + (aluno ? aluno->serie : QString());
            r.ASSIN = empr.nome;
        } else {
            r.NOME = dest;
            r.ENDERECO = endereco;
            r.BAIRRO = bairro;
            r.CIDADE = (ent ? ent->cide : cf.cidade).trimmed();
            r.ESTADO = ent ? ent->ufe : cf.estado;
            r.CEP = cepDig;
            r.ASSIN = nomeTransp;
        }
        r.CODIGO = QString::number(o.nped);
        r.NF = vNF;
        // NPED gets the site number when it is set, while CODIGO always gets the order number.
        r.NPED = codigoPedido.toInt();
        // Any other name starting with "Destinatário" uses the second layout.
        const LayoutEtiqueta layout = modelo == QStringLiteral("Destinatário - 10x15cm") ? LayoutEtiqueta::EtiqDest : LayoutEtiqueta::EtiqDest2;
        imprimir(GerarEtiquetas(layout, {r}, titulo), impEtiq);
    }
}

}  // namespace zc::shipping
