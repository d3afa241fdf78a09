/*
 * Builds report documents for the postal labels and for the posting list. Positions are written in
 * millimetres and converted by kMm; Rotulo offsets each item by an origin and pushes text, box and
 * image items onto one page, appending each image to the document and referring to it by index.
 * GerarEtiquetasCorreios gives each 100×150 mm label its own page, or puts two side by side on an
 * A4 page, and desenharEtiqueta fills each with the logo, DataMatrix, service mark, tracking
 * barcode, recipient and sender. GerarPLPCorreios lists the rows 40 per A4 page under a sender
 * header.
 */
#include "shipping/correios/CorreiosLayouts.h"

#include "core/TextRoutines.h"
#include "labels/LabelSheets.h"
#include "platform/db/Query.h"
#include "shipping/correios/CorreiosContract.h"
#include "shipping/correios/PrePostagemBody.h"

#include <QImageReader>

namespace zc::shipping {

namespace {

// 96 report units per inch over 25.4 mm per inch, about 3.78 units per millimetre.
constexpr double kMm = 96.0 / 25.4;

QString cepFormatado(const QString& cep) {
    // Example: "01310-100" gives the digits "01310100" and then "01310-100"; with only three
    // digits, "123", the result is "123-".
    const QString d = core::DigitsOnly(cep);
    return d.left(5) + QLatin1Char('-') + d.mid(5, 3);
}

// Non-digits are dropped and the rest is zero-padded on the left, so "12A" becomes "00012".
QString cincoDigitos(const QString& numero) { return core::ZeroPadLeft(core::DigitsOnly(numero), 5); }

struct Rotulo {
    report::ReportDocument& doc;
    std::vector<report::DrawItem>& page;
    QPointF origem;

    // Converts millimetres relative to this label's origin into absolute page units.
    QRectF abs(double x, double y, double w, double h) const {
        return QRectF(origem.x() + x * kMm, origem.y() + y * kMm, w * kMm, h * kMm);
    }
    void texto(double x, double y, double w, double h, const QString& s, double size = 8, bool bold = false,
               int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        // Empty text adds no item; joined strings such as an address with ", " are never empty and
        // are always drawn.
        if (s.isEmpty()) return;
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Text;
        d.rect = abs(x, y, w, h);
        d.text = s;
        d.flags = flags;
        d.font.size = size;
        d.font.bold = bold;
        page.push_back(d);
    }
    void caixa(double x, double y, double w, double h) {
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Rect;
        d.rect = abs(x, y, w, h);
        d.pen = 0.8;
        page.push_back(d);
    }
    void imagem(double x, double y, double w, double h, const QImage& img) {
        // A null image adds nothing; otherwise the item's index is the image's position, taken
        // right after it is appended.
        if (img.isNull()) return;
        doc.images.push_back(img);
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Image;
        d.rect = abs(x, y, w, h);
        d.image = int(doc.images.size()) - 1;
        page.push_back(d);
    }
};

// The service's mark in the top-right corner.
QString marcaServico(const QString& servico) {
    // PAC, SEDEX and MINI are shown as they are and the registered-letter key as "MÓDICO"; any
    // other service gets no mark box.
    if (servico == QLatin1String("PAC") || servico == QLatin1String("SEDEX") || servico == QLatin1String("MINI")) return servico;
    if (servico == kServicoModico) return QStringLiteral("MÓDICO");
    return {};
}

void desenharEtiqueta(db::Connection& db, Rotulo& r, const EtiquetaCorreios& e, const DadosContratoEtiqueta& dados,
                      const RemetenteCorreios& rem, const QImage& logo, bool duasColunas) {
    const bool modico = e.SERVICO == kServicoModico;
    const DestinatarioCorreios d = DestinatarioDaEtiqueta(db, e, false);
    r.caixa(0, 0, 100, 150);
    r.imagem(2, 2, 25, 18, logo);
    // The service code is read from the database for each label drawn.
    labels::DesenharDataMatrix(r.page, r.abs(37, 2, 24, 24),
                               TextoDataMatrix(rem, d, e, dados.Cartao, CodigoServicoCorreios(db, dados.Contrato, e.SERVICO)));
    const QString marca = marcaServico(e.SERVICO);
    if (!marca.isEmpty()) {
        r.caixa(72, 2, 26, 18);
        r.texto(72, 2, 26, 18, marca, 12, true, Qt::AlignCenter);
    }
    // Numbers of the parcel.
    r.texto(2, 27, 48, 4, QStringLiteral("Nota Fiscal: ") + QString::number(e.NF));
    r.texto(52, 27, 46, 4, QStringLiteral("Pedido: ") + QString::number(e.NPED));
    // Registered letters print no PLP or contract line here; their contract text goes on the
    // separate line below.
    if (!modico) {
        r.texto(2, 31, 48, 4, QStringLiteral("PLP: ") + e.PLP);
        r.texto(52, 31, 46, 4, QStringLiteral("Contrato: ") + dados.Contrato);
    }
    // "Volume 1/1" is left out only for a registered letter in the two-column layout.
    if (!(modico && duasColunas)) r.texto(52, 35, 46, 4, QStringLiteral("Volume 1/1"));
    if (modico) {
        r.texto(2, 35, 20, 4, QStringLiteral("MODICO"), 8, true);
        // The contract, suffix and the first 10 characters of the sender's name are printed when
        // in two columns or when a suffix exists; otherwise only the contract.
        if (duasColunas || !dados.Sufixo.isEmpty())
            r.texto(2, 39, 60, 4, dados.Contrato + QLatin1Char(' ') + dados.Sufixo + QStringLiteral(" - ") + rem.nome.left(10));
        else
            r.texto(2, 39, 60, 4, QStringLiteral("Contrato: ") + dados.Contrato);
    }
    // Tracking code.
    r.texto(2, 43, 96, 6, e.ETIQUETA, 12, true, Qt::AlignCenter);
    labels::DesenharCode128(r.page, r.abs(10, 49, 80, 18), e.ETIQUETA);
    r.texto(2, 68, 96, 4, QStringLiteral("Recebedor: ______________________________________"), 7);
    r.texto(2, 72, 50, 4, QStringLiteral("Assinatura: _____________"), 7);
    r.texto(52, 72, 46, 4, QStringLiteral("Documento: _____________"), 7);
    // Recipient.
    r.texto(2, 77, 30, 5, QStringLiteral(" DESTINATÁRIO "), 9, true);
    r.texto(2, 82, 96, 4.5, d.nome, 9, true);
    r.texto(2, 86.5, 96, 4, d.logradouro + QStringLiteral(", ") + d.numero);
    r.texto(2, 90.5, 96, 4, d.complemento);
    r.texto(2, 94.5, 96, 4, d.bairro);
    r.texto(2, 98.5, 96, 4, d.cidade + QStringLiteral(" - ") + d.uf);
    r.texto(2, 102.5, 30, 4.5, cepFormatado(d.cep), 9, true);
    // The barcode carries the digits of the postal code, while the text beside it shows the
    // formatted form.
    labels::DesenharCode128(r.page, r.abs(35, 102.5, 45, 10), core::DigitsOnly(d.cep));
    if (modico) {
        r.texto(2, 113, 96, 4, QStringLiteral("Impresso Fechado"), 7, true);
        r.texto(2, 117, 96, 4, QStringLiteral("Pode ser aberto pelos Correios"), 7);
        r.texto(2, 121, 96, 4, QStringLiteral("Entrega no Vizinho Não Autorizada"), 7);
    }
    // Sender.
    r.texto(2, 127, 20, 4, QStringLiteral("Remetente:"), 7, true);
    r.texto(22, 127, 76, 4, rem.nome, 7);
    r.texto(2, 131, 96, 4, rem.endereco + QStringLiteral(", ") + rem.num, 7);
    if (duasColunas) {
        r.texto(2, 135, 40, 4, rem.bairro, 7);
        r.texto(42, 135, 56, 4, rem.cidade + QStringLiteral(" - ") + rem.estado, 7);
    } else {
        r.texto(2, 135, 96, 4, rem.bairro + QStringLiteral(" - ") + rem.cidade + QStringLiteral(" - ") + rem.estado, 7);
    }
    r.texto(2, 139, 40, 4, cepFormatado(rem.cep), 7);
    r.texto(2, 143.5, 48, 4, QStringLiteral("NÃO DOBRAR, NÃO AMASSAR."), 7, true);
    r.texto(50, 143.5, 48, 4, QStringLiteral("FRÁGIL: CONTÉM LIVROS!"), 7, true);
}

QImage lerLogo(const QString& arquivo) {
    // A blank path gives a null image without opening any file, so imagem draws no logo.
    if (arquivo.trimmed().isEmpty()) return {};
    QImageReader reader(arquivo);
    return reader.read();   // an unreadable file gives no logo
}

}  // namespace

RemetenteCorreios LerRemetenteCorreios(db::Connection& db, const QString& filial) {
    // When the branch has no empresa row, every sender field stays at its default.
    db::Query q(db, QStringLiteral("SELECT nome, endereco, num, complemento, bairro, cidade, estado, cep FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    RemetenteCorreios r;
    if (q.next())
        r = {q.str(QStringLiteral("nome")).trimmed(),   q.str(QStringLiteral("endereco")).trimmed(),
             q.str(QStringLiteral("num")).trimmed(),    q.str(QStringLiteral("complemento")).trimmed(),
             q.str(QStringLiteral("bairro")).trimmed(), q.str(QStringLiteral("cidade")).trimmed(),
             q.str(QStringLiteral("estado")).trimmed(), q.str(QStringLiteral("cep")).trimmed()};
    return r;
}

QString DVCep(const QString& cep) {
    int soma = 0;
    // Only the first eight digits count. Example: "01310-100" sums 0+1+3+1+0+1+0+0 = 6 and gives
    // "4".
    for (const QChar c : core::DigitsOnly(cep).left(8)) soma += c.digitValue();
    // A sum that is a multiple of 10 gives "10", two characters.
    return QString::number(10 - soma % 10);
}

QString TextoDataMatrix(const RemetenteCorreios& rem, const DestinatarioCorreios& dest, const EtiquetaCorreios& e,
                        const QString& cartao, const QString& codigoServico) {
    // Fields are joined in a fixed order with no separators, so each padded width (8-digit postal
    // codes, 5-digit numbers, 5-character service code, 20-character complement, 12-digit phone)
    // fixes the positions that follow it.
    QString t;
    t += core::DigitsOnly(rem.cep).left(8);
    t += cincoDigitos(rem.num);
    t += core::DigitsOnly(dest.cep).left(8);
    t += cincoDigitos(dest.numero);
    t += DVCep(dest.cep);
    // "3" for a registered letter, "0" for every other service.
    t += e.SERVICO == kServicoModico ? QStringLiteral("3") : QStringLiteral("0");
    t += QStringLiteral("51");
    t += e.ETIQUETA;
    t += QStringLiteral("250000000000");
    t += cartao;
    t += core::PadRight(codigoServico, 5, u'0');
    t += QStringLiteral("00");
    t += cincoDigitos(dest.numero);
    t += core::PadRight(dest.complemento.left(20), 20);
    t += QStringLiteral("00000");
    t += core::ZeroPadLeft(core::DigitsOnly(dest.telefone), 12);
    t += QStringLiteral("-00.000000-00.000000|");
    return t;
}

report::ReportDocument GerarEtiquetasCorreios(db::Connection& db, const QList<EtiquetaCorreios>& rows,
                                              const DadosContratoEtiqueta& dados, bool duasColunas) {
    report::ReportDocument doc;
    doc.title = QStringLiteral("Etiqueta Correios");
    const QImage logo = lerLogo(dados.timbre);
    // The sender is read from the first row's branch; with no rows the branch is empty and one
    // blank page is returned.
    const QString filial = rows.isEmpty() ? QString() : rows.first().FILIAL;
    const RemetenteCorreios rem = LerRemetenteCorreios(db, filial);
    if (duasColunas) {
        doc.pageSize = QSizeF(210 * kMm, 297 * kMm);
        for (int i = 0; i < rows.size(); ++i) {
            // A new page starts at every even index. Example: i = 3 lands on the second page at x
            // = 4 + 102 = 106 mm, y = 10 mm.
            if (i % 2 == 0) doc.pages.emplace_back();
            Rotulo r{doc, doc.pages.back(), QPointF((4 + (i % 2) * 102) * kMm, 10 * kMm)};
            desenharEtiqueta(db, r, rows[i], dados, rem, logo, true);
        }
    } else {
        doc.pageSize = QSizeF(100 * kMm, 150 * kMm);
        for (const EtiquetaCorreios& e : rows) {
            doc.pages.emplace_back();
            Rotulo r{doc, doc.pages.back(), QPointF(0, 0)};
            desenharEtiqueta(db, r, e, dados, rem, logo, false);
        }
    }
    // Guarantees at least one page when there are no rows.
    if (doc.pages.empty()) doc.pages.emplace_back();
    return doc;
}

report::ReportDocument GerarPLPCorreios(db::Connection& db, const QString& filial, const QList<EtiquetaCorreios>& rows,
                                        const QDateTime& geracao) {
    report::ReportDocument doc;
    doc.title = QStringLiteral("Visualização do Relatório");
    doc.pageSize = QSizeF(210 * kMm, 297 * kMm);
    const RemetenteCorreios rem = LerRemetenteCorreios(db, filial);
    const double linha = 5;
    const int porPagina = 40;
    auto cabecalho = [&](Rotulo& r) {
        r.texto(10, 10, 190, 8, QStringLiteral("CORREIOS"), 14, true, Qt::AlignCenter);
        r.texto(10, 18, 190, 6, QStringLiteral("LISTAGEM"), 11, true, Qt::AlignCenter);
        r.texto(10, 27, 190, 5, QStringLiteral("Remetente: ") + rem.nome);
        r.texto(10, 32, 190, 5, QStringLiteral("Endereço: ") + rem.endereco + QStringLiteral(", ") + rem.num + QLatin1Char(' ') + rem.complemento);
        r.texto(10, 37, 90, 5, QStringLiteral("Bairro: ") + rem.bairro);
        r.texto(100, 37, 100, 5, QStringLiteral("Cidade/UF: ") + rem.cidade + QLatin1Char('/') + rem.estado);
        r.texto(10, 42, 90, 5, QStringLiteral("CEP: ") + rem.cep);
        r.texto(100, 42, 100, 5, QStringLiteral("Geração: ") + geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        r.texto(10, 50, 40, 5, QStringLiteral("Nr ENTREGA"), 8, true);
        r.texto(50, 50, 60, 5, QStringLiteral("CÓDIGO RASTREIO"), 8, true);
        r.texto(110, 50, 40, 5, QStringLiteral("NOTA FISCAL"), 8, true);
        r.texto(150, 50, 50, 5, QStringLiteral("SERVIÇO"), 8, true);
    };
    auto rodape = [&](Rotulo& r) {
        r.texto(10, 265, 190, 5, QStringLiteral("Recebimento HUB/CO: _______________________________________"));
        r.texto(10, 272, 190, 5, QStringLiteral("Documento: _________________________________________________"));
        r.texto(10, 279, 190, 5, QStringLiteral("Assinatura: _________________________________________________"));
    };
    int i = 0;
    // The do-while runs at least once, so an empty list still gives one page with the header,
    // totals of 0 and the footer.
    do {
        doc.pages.emplace_back();
        Rotulo r{doc, doc.pages.back(), QPointF(0, 0)};
        cabecalho(r);
        double y = 56;
        // Forty 5 mm rows from y = 56 end at 256 mm, above the footer at 265 mm.
        for (int n = 0; n < porPagina && i < rows.size(); ++n, ++i) {
            const EtiquetaCorreios& e = rows[i];
            r.texto(10, y, 40, linha, QString::number(e.NPED));
            r.texto(50, y, 60, linha, e.ETIQUETA);
            r.texto(110, y, 40, linha, QString::number(e.NF));
            r.texto(150, y, 50, linha, e.SERVICO);
            y += linha;
        }
        // Totals are printed only on the last page, and both use the row count.
        if (i >= rows.size()) {
            r.texto(10, y + 4, 90, 5, QStringLiteral("Total de Volumes: ") + QString::number(rows.size()), 9, true);
            r.texto(100, y + 4, 90, 5, QStringLiteral("Total de Notas: ") + QString::number(rows.size()), 9, true);
        }
        rodape(r);
    } while (i < rows.size());
    return doc;
}

}  // namespace zc::shipping
