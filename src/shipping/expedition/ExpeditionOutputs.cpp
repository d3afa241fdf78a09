/*
 * Turns expedition list rows into outputs that need no laid-out sheet: raw text labels for a
 * matrix printer, thermal labels passed row by row to the label libraries, and .xlsx courier
 * spreadsheets. The two name lists fix the positions the expedition screen switches on, so their
 * order is part of the contract. Rows come from GeraMalaDir. The spreadsheet writer also looks
 * back at the orders' column maps and queries each order's fiscal key, so it needs the same order
 * list the rows were built from.
 */
#include "shipping/expedition/ExpeditionOutputs.h"

#include "core/TextRoutines.h"
#include "labels/ArgoxLibrary.h"
#include "labels/FrmRiriEtq.h"
#include "platform/db/Connection.h"
#include "platform/print/RawPrint.h"
#include "platform/report/ReportOutput.h"
#include "platform/types/Money.h"

namespace zc::shipping {

// Position is the contract: the screen takes indexOf of the chosen name and switches on it (0, 1
// and 3 matrix, 7, 8 and 10 to 13 thermal, the rest laid out). A name inserted in the middle
// shifts every later case, so new models belong at the end.
QStringList ModelosEtiqueta() {
    return {QStringLiteral("Matricial 1 Coluna - PIMACO 58906"),
            QStringLiteral("Matricial 2 Colunas"),
            QStringLiteral("Deskjet/Laser 2 Colunas"),
            QStringLiteral("Matricial 1 Coluna (Grande)"),
            QStringLiteral("Etiquetas p/ Caixas (meia página)"),
            QStringLiteral("Deskjet/Laser 1 Coluna (142 x 75 mm)"),
            QStringLiteral("Etiquetas p/ Caixas - Sem Remetente"),
            QStringLiteral("Argox OS214TT"),
            QStringLiteral("Zebra TLP 2844"),
            QStringLiteral("Pimaco A4262"),
            QStringLiteral("Argox OS214 Plus"),
            QStringLiteral("Argox OS214 Plus - Sem Remetente"),
            QStringLiteral("Argox OS214 Plus - Escolar"),
            QStringLiteral("Zebra TLP 2844 Destinatário/Remetente"),
            QStringLiteral("Deskjet/Laser 2 Col - PIMACO 6183/6283"),
            QStringLiteral("Destinatário - 10x15cm"),
            QStringLiteral("Destinatário - 10x7,5cm")};
}

// GeraRelatorio and BtnRelClick compare the selected text with these exact strings, so renaming an
// entry here changes which report it produces.
QStringList ModelosRelatorio() {
    return {QStringLiteral("Relatório de Etiquetas"), QStringLiteral("Relatório Transportadora"),
            QStringLiteral("Relatório Escolar"), QStringLiteral("Minuta de Entrega"), QString()};
}

// Returns false only when Open fails; after that every row is written and the job is closed. r is
// the running line offset on the continuous form: each label's lines are printed at r plus a fixed
// line number, and r advances by the label height.
bool ImprimirMatricial(const QList<LinhaMalaDir>& linhas, int modelo, const QString& impressora) {
    print::TRawPrint p;
    p.PrinterName = impressora;
    p.Document = QStringLiteral("Etiquetas");
    if (!p.Open()) return false;
    p.SetMatrixPrinter(true);
    p.InitPrinter();
    // Model 3 is started with a different control byte than models 0 and 1; the bytes go to the
    // printer as written.
    if (modelo == 3) p.Write(QByteArray(1, char(14)));
    else p.Write(QByteArray("\x1bM"));
    int r = 0;
    if (modelo == 0) {
        for (const LinhaMalaDir& l : linhas) {
            p.Print(r + 1, 0, QStringLiteral("  DESTINATARIO: "));
            p.Print(r + 2, 0, QStringLiteral("  ") + l.NOME);
            p.Print(r + 3, 0, QStringLiteral("  ") + l.ENDERECO);
            p.Print(r + 4, 0, QStringLiteral("  ") + l.BAIRRO);
            p.Print(r + 5, 0, QStringLiteral("  ") + LinhaCep(l));
            // Without an invoice the "Nota Fiscal" part is left out, so the weight follows the box
            // text directly.
            p.Print(r + 7, 0, !l.NF.isEmpty()
                                  ? QStringLiteral("  ") + l.CAIXA + QStringLiteral("   Nota Fiscal: ") + l.NF + QStringLiteral("   Peso  : ") + l.PESO
                                  : QStringLiteral("  ") + l.CAIXA + QStringLiteral("   Peso  : ") + l.PESO);
            p.Print(r + 8, 0, QStringLiteral("  Transp: ") + l.ASSIN);
            for (int k = 9; k <= 11; ++k) p.Print(r + k, 0, QStringLiteral(" "));
            r += 12;
            p.Print(r, 0, QStringLiteral(" "));
        }
    } else if (modelo == 1) {
        // Model 1 prints two labels side by side: rows are taken in pairs and each band advances 6
        // lines. For example, 5 rows give 3 bands, and the last band has only a left label.
        for (int i = 0; i < linhas.size(); i += 2, r += 6) {
            const LinhaMalaDir& a = linhas[i];
            // The left texts are cut to 50 characters and padded to 54, so the right label always
            // starts at column 54 whatever the left text's length.
            QStringList t{QStringLiteral("   DESTINATARIO:") + QString(38, QLatin1Char(' ')),
                          (QStringLiteral("   ") + a.NOME.left(50)).leftJustified(54),
                          (QStringLiteral("   ") + a.ENDERECO.left(50)).leftJustified(54),
                          (QStringLiteral("   ") + a.BAIRRO.left(50)).leftJustified(54),
                          (QStringLiteral("   ") + LinhaCep(a)).leftJustified(54)};
            // With an odd row count the last band keeps only the left label.
            if (i + 1 < linhas.size()) {
                const LinhaMalaDir& b = linhas[i + 1];
                t[0] += QStringLiteral("DESTINATARIO:");
                t[1] += b.NOME.left(50);
                t[2] += b.ENDERECO.left(50);
                t[3] += b.BAIRRO.left(50);
                t[4] += LinhaCep(b);
            }
            for (int k = 0; k < 5; ++k) p.Print(r + k + 1, 0, t[k]);
        }
    } else {
        // Any other model (the screen sends only 3 here) uses one column and 8 lines per label,
        // with the address only and texts cut to 50 characters.
        for (const LinhaMalaDir& l : linhas) {
            p.Print(r + 1, 0, QStringLiteral("  DESTINATARIO: "));
            p.Print(r + 2, 0, QStringLiteral("  ") + l.NOME.left(50));
            p.Print(r + 3, 0, QStringLiteral("  ") + l.ENDERECO.left(50));
            p.Print(r + 4, 0, QStringLiteral("  ") + l.BAIRRO.left(50));
            p.Print(r + 5, 0, QStringLiteral("  ") + LinhaCep(l));
            r += 8;
        }
    }
    p.Close();
    return true;
}

// The first model prints through a library object, one call per row; every other model shares one
// label form object. The sender's address and city lines are built once and reused for every
// label. Model names not matched below print nothing.
void ImprimirTermicas(const QList<LinhaMalaDir>& linhas, const QString& modelo, const QString& impEtiq,
                      const QString& pastaTrabalho, const Remetente& e, const std::function<TextosAluno(int)>& alunoDe) {
    const QString endEmpr = e.linhaEndereco(), cidEmpr = e.linhaCidade();
    // The early return keeps this model out of the per-row comparisons below.
    if (modelo == QLatin1String("Argox OS214TT")) {
        labels::TArgoxLibrary lib(impEtiq, pastaTrabalho);
        for (const LinhaMalaDir& l : linhas)
            labels::ImprimirEtiquetaEnvioArgox(lib, l.NOME, l.ENDERECO, l.BAIRRO, LinhaCep(l), core::DigitsOnly(l.CEP), e.nome,
                                               endEmpr, cidEmpr, l.NF, l.ASSIN, l.PESO);
        return;
    }
    labels::TFrmRiriEtq etq(impEtiq);
    // n is the 1-based position of the row in the list; only the first branch below prints it, as
    // the label number.
    int n = 0;
    for (const LinhaMalaDir& l : linhas) {
        ++n;
        // Without a callback the student fields stay empty, so the caller decides whether student
        // data applies.
        const TextosAluno a = alunoDe ? alunoDe(l.pedido) : TextosAluno{};
        const QString cepDig = core::DigitsOnly(l.CEP);
        if (modelo == QLatin1String("Zebra TLP 2844") || modelo == QStringLiteral("Zebra TLP 2844 Destinatário/Remetente"))
            etq.ImpEtiqZebra(l.NOME, l.ENDERECO, l.BAIRRO, LinhaCep(l), cepDig, e.nome, endEmpr, cidEmpr, l.NF, l.ASSIN, l.PESO,
                             QString::number(n), l.CAIXA, a.aluno, a.serie, 0);
        else if (modelo == QLatin1String("Argox OS214 Plus") || modelo == QLatin1String("Argox OS214 Plus - Escolar"))
            etq.ImpEtiqArgoxP(l.NOME, l.ENDERECO, l.BAIRRO, LinhaCep(l), cepDig, e.nome, endEmpr, cidEmpr, l.NF, l.ASSIN, l.PESO,
                              QString::number(l.NPED), a.texto);
        else if (modelo == QLatin1String("Argox OS214 Plus - Sem Remetente"))
            etq.ImpEtiqArgox2(l.NOME, l.ENDERECO, l.BAIRRO, LinhaCep(l), cepDig, e.nome, endEmpr, cidEmpr, l.NF, l.ASSIN, l.PESO);
    }
}

// Both tests are substring checks on the carrier's displayed name, and the school test comes
// first, so a name containing both words gives the school sheet. With no carrier chosen the
// standard sheet is used whatever the name.
QString ModeloPlanilha(const QString& nomeTransp, bool escolhida) {
    if (escolhida && nomeTransp.contains(QLatin1String("ESCOLA"))) return QStringLiteral("Planilha Escolar");
    if (escolhida && nomeTransp.contains(QLatin1String("LIG"))) return QStringLiteral("Planilha Lig Log");
    return QStringLiteral("Planilha Padrão");
}

// Returns an empty string both when no nfiscal row exists and when its xml column is null.
// Otherwise it returns at most the first 44 characters of the stored value.
QString AchaXML(db::Connection& db, int nped) {
    const QVariant x = db.scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    if (x.isNull()) return {};
    return x.toString().left(44);
}

// Three column sets are chosen by model name, and any name but the two special ones gives the
// standard set. Cells are placed by position, so each row's value list must match the column list
// in order and count.
void GravarPlanilha(db::Connection& db, const QString& modelo, const QList<LinhaMalaDir>& linhas,
                    const QList<PedidoExped>& pedidos, const QString& cnpjEmpresa, const QString& cnpjTransp,
                    const QString& arquivo) {
    using report::Format;
    report::ReportDocument doc;
    auto col = [&](const QString& t, Format f = Format::Text) { doc.sheetColumns.push_back({t, f, f == Format::Number ? -1 : 0}); };
    // Searches every order passed, marked or not, and the first order with that number wins. Null
    // leaves that row's order-based cells empty.
    auto pedidoDe = [&](int nped) -> const PedidoExped* {
        for (const PedidoExped& o : pedidos)
            if (o.nped() == nped) return &o;
        return nullptr;
    };
    // Text that is not a whole number, including an empty NF, becomes an empty cell rather than 0.
    auto inteiro = [](const QString& s) -> QVariant {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    };
    // Accepts a decimal comma, so "1,5" becomes 1.5; unparseable text gives an empty cell.
    auto numero = [](const QString& s) -> QVariant {
        bool ok = false;
        const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    };
    if (modelo == QLatin1String("Planilha Escolar")) {
        col(QStringLiteral("Escola")); col(QStringLiteral("Aluno")); col(QStringLiteral("Série/Ano"));
        col(QStringLiteral("Pedido"), Format::Integer); col(QStringLiteral("Nota Fiscal"), Format::Integer);
        // In the school sheet the row fields carry the school layout: ENDERECO goes under Escola,
        // NOME under Aluno and BAIRRO under Série/Ano.
        for (const LinhaMalaDir& r : linhas)
            doc.sheet.push_back({report::SheetLine::Kind::Detail, 0, {}, {r.ENDERECO, r.NOME, r.BAIRRO, r.NPED, inteiro(r.NF)}});
    } else if (modelo == QLatin1String("Planilha Lig Log")) {
        for (const char* t : {"CNPJ/CPF Embarcador", "Pedido", "Numero nota fiscal", "Serie Nota", "Cpf / Cnpj Destinatario",
                              "Nome destinatario", "Endereço", "Número Endereço", "Endereco Complemento", "Bairro", "Cidade",
                              "Estado", "Cep", "Email Destinatario", "Fone1", "Descrição Volume", "Quantidade de volume",
                              "Peso total", "Chave Nfe", "Valor mercadoria", "CNPJ Transportadora Contratante",
                              "Valor do frete"}) {
            const QString s = QString::fromUtf8(t);
            // Only these three titles become integer columns and the two value titles money
            // columns; every other column, the access key included, is text.
            const bool inteira = s == QLatin1String("Pedido") || s == QLatin1String("Numero nota fiscal") ||
                                 s == QLatin1String("Quantidade de volume");
            const bool moeda = s == QLatin1String("Valor mercadoria") || s == QLatin1String("Valor do frete");
            col(s, inteira ? Format::Integer : moeda ? Format::Money : Format::Text);
        }
        for (const LinhaMalaDir& r : linhas) {
            const PedidoExped* o = pedidoDe(r.pedido);
            auto v = [&](const char* c) { return o ? o->v.value(QString::fromLatin1(c)) : QVariant(); };
            // Series, species, volume count, goods value and freight are read from the order's map
            // and not from the row. When no order matches, the two money cells are built from an
            // empty value.
            doc.sheet.push_back({report::SheetLine::Kind::Detail, 0, {},
                                 {cnpjEmpresa, r.NPED, inteiro(r.NF), v("serie"), r.CNPJ, r.NOME, r.ENDERECO, r.NUM, r.COMPL,
                                  r.BAIRRO, r.CIDADE, r.ESTADO, r.CEP, r.EMAIL, r.TEL, v("especie"), v("qtcompl"), r.PESO,
                                  AchaXML(db, r.pedido), QVariant::fromValue(Money::fromVariant(v("vlped"))), cnpjTransp,
                                  QVariant::fromValue(Money::fromVariant(v("vlfrete")))}});
        }
    } else {
        for (const char* t : {"CODIGO", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "CONTATO", "TEL", "NF"})
            col(QString::fromLatin1(t));
        col(QStringLiteral("PESO"), Format::Number);
        col(QStringLiteral("NPED"), Format::Integer);
        col(QStringLiteral("CNPJ/CPF"));
        col(QStringLiteral("RASTREAMENTO"));
        col(QStringLiteral("CHAVE NFE"));
        for (const LinhaMalaDir& r : linhas)
            doc.sheet.push_back({report::SheetLine::Kind::Detail, 0, {},
                                 {r.CODIGO, r.NOME, r.ENDERECO, r.BAIRRO, r.CIDADE, r.ESTADO, r.CEP, r.CONTATO, r.TEL, r.NF,
                                  numero(r.PESO), r.NPED, r.CNPJ, r.RASTREAMENTO, AchaXML(db, r.pedido)}});
    }
    // The file is written only here, after every row is built.
    report::writeXlsx(doc, arquivo);
}

}  // namespace zc::shipping
