// Santander, Bradesco and Itaú remittance files (CNAB 400). Each slip's number is settled first -
// the one its receivable has, else the account's next - and written back to the receivable before
// its detail is written; the run's transaction keeps the numbers only with the file.
#include "boletos/BankFileRecord.h"
#include "boletos/BankRemittance.h"
#include "boletos/SlipNumbers.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"

#include <QLocale>
#include <cmath>

namespace zc::boletos {

namespace {

// Shared closing record for Bradesco and Itaú: type 9 and its sequence number only. Santander
// writes its own trailer with a count and a total.
BankRecord trailer(int counter) {
    BankRecord t(400);
    t.put(1, 1, QStringLiteral("9")).num(395, 6, counter, QStringLiteral("Registro"));
    return t;
}

}  // namespace

// Santander layout: a header, then one detail per slip, each followed by a PIX record when the
// account has PIX, then a trailer with the count and the total.
RemittanceFile Remessa033(core::AppContext& ctx, const RemittanceBatch& b) {
    const SlipAccount& a = b.account;
    // The account zero-filled to 10: its first 8 characters go at 39 of the header and 30 of the
    // detail, and the last 2 at 384 of the detail.
    const QString conta10 = core::PadLeft(a.conta, 10, u'0');
    QString keyType;
    if (a.pix) {
        // The key type 1-5 picks by index the code sent at position 43: tipo_pix 1 sends 4 and 2
        // sends 1. A value out of range is refused before any record is built.
        static const char* kKeyTypes[] = {"4", "1", "2", "3", "5"};
        if (a.tipo_pix < 1 || a.tipo_pix > 5)
            throw core::UserMessageError(
                QStringLiteral("A conta de boletos %1 tem PIX sem um tipo de chave válido. Corrija o cadastro da conta.").arg(a.codigo));
        keyType = QString::fromLatin1(kKeyTypes[a.tipo_pix - 1]);
    }
    RemittanceFile out;
    BankRecord h(400);
    h.put(1, 26, QStringLiteral("01REMESSA01COBRANCA       "))
        .text(27, 4, a.agencia, QStringLiteral("Agência"))
        .num(31, 8, a.convenio, QStringLiteral("Convênio"))
        .put(39, 8, conta10.left(8))
        .cut(47, 30, b.companyName)
        .put(77, 12, QStringLiteral("033SANTANDER"))
        .put(95, 6, Ddmmyy(b.today))
        .zeros(101, 16)
        .zeros(392, 3)
        .put(395, 6, QStringLiteral("000001"));
    out.records << h.str();
    int counter = 1;
    Money total;
    for (const RemittanceSlip& s : b.slips) {
        const SlipRow& r = s.slip;
        const QString d = SlipDocumentNumber(r);
        // Only the first 7 characters of a stored number are used.
        QString n = r.nrobanco.trimmed().left(7);
        // A slip without a number takes the account's next one.
        if (n.isEmpty()) n = CriaNossoNumero(ctx.db(), a, d);
        // Each slip's numbers are written back, whether just created or already stored, before its
        // detail is built.
        StoreSlipNumbers(ctx, a, r, n, d);
        ++counter;
        BankRecord nn(7);
        nn.num(1, 7, n, QStringLiteral("Nosso número"));
        // The 7 zero-filled digits followed by Mod11Remainder's result fill the places at 63; the
        // same string goes into the PIX identifier.
        const QString withDv = nn.str() + core::Mod11Remainder(nn.str(), 9, false);
        const PayerAddress addr = AddressOf(s.payer, false);
        BankRecord det(400);
        // The fine at 79 is in hundredths of a percent, so 2.5% gives 0250. A billing address
        // leaves the neighbourhood at 315 blank.
        det.put(1, 3, QStringLiteral("102"))
            .num(4, 14, core::DigitsOnly(b.companyCgc), QStringLiteral("CNPJ da empresa"))
            .text(18, 4, a.agencia, QStringLiteral("Agência"))
            .num(22, 8, a.convenio, QStringLiteral("Convênio"))
            .put(30, 8, conta10.left(8))
            .text(38, 25, d, QStringLiteral("Documento"))
            .put(63, 8, withDv)
            .zeros(71, 6)
            .put(77, 2, QStringLiteral(" 4"))
            .num(79, 4, std::llround(a.multa * 100), QStringLiteral("Multa"))
            .put(83, 2, QStringLiteral("00"))
            .zeros(85, 13)
            .zeros(102, 6)
            .put(108, 3, QStringLiteral("501"))
            .text(111, 10, d, QStringLiteral("Documento"))
            .put(121, 6, Ddmmyy(r.dtpgto))
            .num(127, 13, Cents(r.vlpgto), QStringLiteral("Valor"))
            .put(140, 3, QStringLiteral("033"))
            .put(143, 5, QStringLiteral("00000"))
            .put(148, 3, QStringLiteral("01N"))
            .put(151, 6, Ddmmyy(b.today))
            .put(157, 4, QStringLiteral("0000"))
            .num(161, 13, DailyInterest(a.juros, r.vlpgto), QStringLiteral("Juros"))
            .zeros(174, 45)
            .put(219, 2, PayerInscriptionType(s.payer))
            .num(221, 14, core::DigitsOnly(s.payer.cgc), QStringLiteral("CNPJ/CPF do cliente"))
            .cut(235, 40, s.payer.razsocial)
            .cut(275, 40, addr.street)
            .cut(315, 12, addr.billing ? QString() : addr.bairro)
            .num(327, 8, addr.cep, QStringLiteral("CEP"))
            .cut(335, 15, addr.city)
            .text(350, 2, addr.uf, QStringLiteral("UF"))
            .put(383, 1, QStringLiteral("I"))
            .put(384, 2, conta10.mid(8, 2))
            .put(392, 2, QStringLiteral("00"))
            .num(395, 6, counter, QStringLiteral("Registro"));
        out.records << det.str();
        // The values add up into the trailer's total; PIX records add nothing to it.
        total += r.vlpgto;
        if (a.pix) {
            // The PIX record takes the next sequence number, right after its detail.
            ++counter;
            // YKT, the agreement zero-filled to 9, five zeros, the 8-character number and the
            // workstation's date make 3 + 9 + 5 + 8 + 8 = 33 of the 35 places.
            const QString t = QStringLiteral("YKT") + core::PadLeft(a.convenio, 9, u'0') + QStringLiteral("00000") + withDv +
                              Ddmmyyyy(b.workstationToday);
            BankRecord pix(400);
            pix.put(1, 6, QStringLiteral("803012"))
                .num(7, 13, Cents(r.vlpgto), QStringLiteral("Valor"))
                .put(20, 5, QStringLiteral("00000"))
                .num(25, 13, Cents(r.vlpgto), QStringLiteral("Valor"))
                .put(38, 5, QStringLiteral("00000"))
                .put(43, 1, keyType)
                .text(44, 77, a.chave_pix, QStringLiteral("Chave PIX"))
                .text(121, 35, t, QStringLiteral("Identificador PIX"))
                .num(395, 6, counter, QStringLiteral("Registro"));
            out.records << pix.str();
        }
    }
    ++counter;
    BankRecord t(400);
    // The count leaves out the header and the trailer: two slips with PIX give records 2 to 5,
    // trailer 6 and a count of 4.
    t.put(1, 1, QStringLiteral("9"))
        .num(2, 6, counter - 2, QStringLiteral("Registros"))
        .num(8, 13, Cents(total), QStringLiteral("Total"))
        .num(395, 6, counter, QStringLiteral("Registro"));
    out.records << t.str();
    return out;
}

// Bradesco layout: the header names the beneficiary and carries the file number. Each detail's
// slip number gets a digit from DvNossoNumero, and each detail carries a fine and interest
// message.
RemittanceFile Remessa237(core::AppContext& ctx, const RemittanceBatch& b) {
    const SlipAccount& a = b.account;
    QString beneficiary = b.companyName;
    // A beneficiary code whose supplier is found puts that supplier's company name in the header;
    // otherwise the own company's name stays.
    if (!a.benef.trimmed().isEmpty()) {
        if (const std::optional<core::Party> supplier = core::OpenSupplierByCode(ctx.db(), a.benef.trimmed()))
            beneficiary = supplier->razsocial;
    }
    // The Brazilian locale makes the message show decimal commas.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    RemittanceFile out;
    BankRecord h(400);
    h.put(1, 26, QStringLiteral("01REMESSA01COBRANCA       "))
        .num(27, 20, a.convenio, QStringLiteral("Convênio"))
        .cut(47, 30, beneficiary)
        .put(77, 18, QStringLiteral("237BRADESCO       "))
        .put(95, 6, Ddmmyy(b.workstationToday))
        .put(109, 2, QStringLiteral("MX"))
        .num(111, 7, b.fileNumber, QStringLiteral("Número do arquivo"))
        .put(395, 6, QStringLiteral("000001"));
    out.records << h.str();
    // The account's last character is its check digit, sent alone at 37; the rest goes at 30-36.
    // An empty account gives two empty parts.
    const QString contaBody = a.conta.chopped(std::min<qsizetype>(1, a.conta.size()));
    const QString contaDv = a.conta.right(1);
    // No fine sends 00000; otherwise the field is 2 followed by the fine in hundredths of a
    // percent, so 2% gives 20200.
    const QString multa =
        a.multa <= 0 ? QStringLiteral("00000") : u'2' + core::PadLeft(QString::number(std::llround(a.multa * 100)), 4, u'0');
    int counter = 1;
    for (const RemittanceSlip& s : b.slips) {
        const SlipRow& r = s.slip;
        const QString d = SlipDocumentNumber(r);
        // Up to 11 characters of a stored number are used; a slip without one takes a new number
        // from CriaNossoNumero, and either way the numbers are written back first.
        QString n = r.nrobanco.trimmed().left(11);
        if (n.isEmpty()) n = CriaNossoNumero(ctx.db(), a, d);
        StoreSlipNumbers(ctx, a, r, n, d);
        ++counter;
        BankRecord nn(11);
        nn.num(1, 11, n, QStringLiteral("Nosso número"));
        // Fine 2, interest 0.033 and value 1000.00 give "Multa de 2,00% após vencimento e R$0,33
        // por dia de atraso", cut to 60 places at 335.
        const QString message =
            QStringLiteral("Multa de ") + br.toString(a.multa, 'f', 2) + QStringLiteral("% após vencimento e R$") +
            br.toString(a.juros * r.vlpgto.toDouble() / 100, 'f', 2) + QStringLiteral(" por dia de atraso");
        const core::Party& p = s.payer;
        BankRecord det(400);
        // Street, number, complement, city and state are joined with spaces into one 40-place
        // field, and the CEP keeps only its digits.
        det.put(1, 1, QStringLiteral("1"))
            .zeros(2, 20)
            .num(22, 3, a.carteira, QStringLiteral("Carteira"))
            .num(25, 5, a.agencia.left(4), QStringLiteral("Agência"))
            .num(30, 7, contaBody, QStringLiteral("Conta"))
            .text(37, 1, contaDv, QStringLiteral("Conta"))
            .text(38, 25, r.ndocto.trimmed(), QStringLiteral("Documento"))
            .put(63, 3, QStringLiteral("000"))
            .put(66, 5, multa)
            .put(71, 12, nn.str() + DvNossoNumero(a.bank(), a.carteira, nn.str()))
            .zeros(83, 10)
            .put(93, 2, QStringLiteral("2N"))
            .put(106, 5, QStringLiteral("2  01"))
            .num(111, 10, r.ndocto.trimmed(), QStringLiteral("Documento"))
            .put(121, 6, Ddmmyy(r.dtpgto))
            .num(127, 13, Cents(r.vlpgto), QStringLiteral("Valor"))
            .put(140, 3, QStringLiteral("000"))
            .put(143, 5, QStringLiteral("00000"))
            .put(148, 3, QStringLiteral("01N"))
            .put(151, 6, Ddmmyy(b.workstationToday))
            .put(157, 4, QStringLiteral("0000"))
            .num(161, 13, DailyInterest(a.juros, r.vlpgto), QStringLiteral("Juros"))
            .zeros(174, 45)
            .put(219, 2, PayerInscriptionType(p))
            .num(221, 14, core::DigitsOnly(p.cgc), QStringLiteral("CNPJ/CPF do cliente"))
            .cut(235, 40, PayerName(p))
            .cut(275, 40, p.endereco + u' ' + p.num + u' ' + p.complemento + u' ' + p.cidade + u' ' + p.estado)
            .num(327, 8, core::DigitsOnly(p.cep), QStringLiteral("CEP"))
            .cut(335, 60, message)
            .num(395, 6, counter, QStringLiteral("Registro"));
        out.records << det.str();
    }
    // counter holds the last detail's number, so two slips give trailer 4.
    out.records << trailer(counter + 1).str();
    return out;
}

// Itaú layout: agency and account body are formatted once, as 4 and 5 digits, and reused in the
// header and in every detail.
RemittanceFile Remessa341(core::AppContext& ctx, const RemittanceBatch& b) {
    const SlipAccount& a = b.account;
    BankRecord g(4), c(5);
    g.num(1, 4, a.agencia.left(4), QStringLiteral("Agência"));
    // The account without its last character, zero-filled to 5; that last character, its check
    // digit, is sent alone.
    c.num(1, 5, a.conta.chopped(std::min<qsizetype>(1, a.conta.size())), QStringLiteral("Conta"));
    const QString v = a.conta.right(1);
    RemittanceFile out;
    BankRecord h(400);
    h.put(1, 11, QStringLiteral("01REMESSA01"))
        .text(12, 15, QStringLiteral("COBRANCA"), QString())
        .put(27, 4, g.str())
        .put(31, 2, QStringLiteral("00"))
        .put(33, 5, c.str())
        .text(38, 1, v, QStringLiteral("Conta"))
        .cut(47, 30, b.companyName)
        .put(77, 18, QStringLiteral("341BANCO ITAU S.A."))
        .put(95, 6, Ddmmyy(b.workstationToday))
        .put(395, 6, QStringLiteral("000001"));
    out.records << h.str();
    int counter = 1;
    for (const RemittanceSlip& s : b.slips) {
        const SlipRow& r = s.slip;
        // The stored form is the wallet in 3 digits, then the number, then a check digit, so
        // characters 4-11 are what goes at 63.
        QString n = r.nrobanco.trimmed().mid(3, 8);
        // Only a slip without a number gets one and has it written back; an existing number is
        // sent as stored.
        if (n.isEmpty()) {
            const QString d = SlipDocumentNumber(r);
            n = CriaNossoNumero(ctx.db(), a, d);
            // The number is stored as the wallet zero-filled to 3, the new number, and the Mod 10
            // digit over agency, the account's first 5 characters, wallet and number.
            StoreSlipNumbers(ctx, a, r,
                             core::PadLeft(a.carteira, 3, u'0') + n +
                                 core::Mod10CheckDigit(a.agencia + a.conta.left(5) + a.carteira + n),
                             d);
        }
        ++counter;
        const core::Party& p = s.payer;
        BankRecord det(400);
        // Unlike Bradesco, the street, neighbourhood, city and state go in separate fields, and
        // the name is cut to 30.
        det.put(1, 3, QStringLiteral("102"))
            .num(4, 14, core::DigitsOnly(b.companyCgc), QStringLiteral("CNPJ da empresa"))
            .put(18, 4, g.str())
            .put(22, 2, QStringLiteral("00"))
            .put(24, 5, c.str())
            .text(29, 1, v, QStringLiteral("Conta"))
            .text(38, 25, r.ndocto.trimmed(), QStringLiteral("Documento"))
            .num(63, 8, n, QStringLiteral("Nosso número"))
            .zeros(71, 13)
            .num(84, 3, a.carteira, QStringLiteral("Carteira"))
            .put(108, 3, QStringLiteral("I01"))
            .text(111, 10, r.ndocto.trimmed(), QStringLiteral("Documento"))
            .put(121, 6, Ddmmyy(r.dtpgto))
            .num(127, 13, Cents(r.vlpgto), QStringLiteral("Valor"))
            .put(140, 3, QStringLiteral("341"))
            .put(143, 5, QStringLiteral("00000"))
            .put(148, 3, QStringLiteral("01N"))
            .put(151, 6, Ddmmyy(b.workstationToday))
            .put(157, 4, QStringLiteral("0000"))
            .num(161, 13, DailyInterest(a.juros, r.vlpgto), QStringLiteral("Juros"))
            .zeros(174, 45)
            .put(219, 2, PayerInscriptionType(p))
            .num(221, 14, core::DigitsOnly(p.cgc), QStringLiteral("CNPJ/CPF do cliente"))
            .cut(235, 30, PayerName(p))
            .cut(275, 40, p.endereco + u' ' + p.num + u' ' + p.complemento)
            .cut(315, 12, p.bairro)
            .num(327, 8, core::DigitsOnly(p.cep), QStringLiteral("CEP"))
            .cut(335, 15, p.cidade)
            .text(350, 2, p.estado, QStringLiteral("UF"))
            .put(386, 6, QStringLiteral("000000"))
            .put(392, 2, QStringLiteral("00"))
            .num(395, 6, counter, QStringLiteral("Registro"));
        out.records << det.str();
    }
    // With two slips the details are 2 and 3 and the trailer is 4.
    out.records << trailer(counter + 1).str();
    return out;
}

}  // namespace zc::boletos
