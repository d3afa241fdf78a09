// Banco do Brasil remittance files: the 500-character text and CNAB 500 models and the 400-character
// CNAB 400 (CBR641) model, the latter for 7-digit agreements and for shorter ones.
#include "boletos/BankFileRecord.h"
#include "boletos/BankRemittance.h"
#include "boletos/SlipNumbers.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"

#include <cmath>

namespace zc::boletos {

namespace {

// Wallet types 02, 04 and 08 each map to their own 5-character code; any other value gives five
// blanks, so the field keeps its width.
QString collectionType(const QString& walletType) {
    if (walletType == QLatin1String("02")) return QStringLiteral("02VIN");
    if (walletType == QLatin1String("04")) return QStringLiteral("04DSC");
    if (walletType == QLatin1String("08")) return QStringLiteral("08VDR");
    return QStringLiteral("     ");
}

RemittanceFile textModels(const RemittanceBatch& b, const RemittanceOptions& o) {
    const SlipAccount& a = b.account;
    const bool cnab500 = o.bbModel == BbFileModel::Cnab500;
    const QString conv = a.convenio.trimmed();
    // An agreement of 7 or more characters, after trimming, puts the document number into the slip
    // number and moves from positions 3-8 to 211-219.
    const bool longConv = conv.size() >= 7;
    RemittanceFile out;
    BankRecord h(500);
    h.put(1, 4, QStringLiteral("0002"))
        .text(5, 14, core::DigitsOnly(b.companyCgc), QStringLiteral("CNPJ da empresa"))
        .cut(19, 30, b.companyName)
        .zeros(49, 220)
        .zeros(269, 232);
    out.records << h.str();
    int counter = 1;
    for (const RemittanceSlip& s : b.slips) {
        QString nossoNumero;
        if (longConv) {
            // The agreement, the document number zero-filled to 10 and three blanks: a 7-character
            // agreement gives 7 + 10 + 3 = 20 places.
            nossoNumero = conv + core::PadLeft(s.slip.ndocto.trimmed(), 10, u'0') + QStringLiteral("   ");
        } else {
            // A short agreement numbers its slips from the account's sequence: with seq 41 the
            // first slip gets 00042 and the next 00043, each followed by the Mod 11 digit over the
            // agreement plus these five digits.
            const QString seq = core::PadLeft(QString::number(qint64(a.seq) + counter), 5, u'0');
            nossoNumero = conv + seq + core::Mod11CheckDigit(QString(conv + seq));
        }
        // A short agreement gives a short number: it is filled to its 20 places so no field moves.
        nossoNumero = core::PadRight(nossoNumero, 20);
        ++counter;
        const PayerAddress addr = AddressOf(s.payer, false);
        BankRecord d(500);
        d.put(1, 2, QStringLiteral("01"));
        if (longConv) d.blanks(3, 6);
        else d.num(3, 6, conv, QStringLiteral("Convênio"));
        d.num(9, 2, a.carteira, QStringLiteral("Carteira"))
            .num(11, 3, a.variacao, QStringLiteral("Variação"))
            .text(14, 10, s.slip.ndocto.trimmed(), QStringLiteral("Documento"))
            .text(24, 20, nossoNumero, QStringLiteral("Nosso número"))
            .blanks(44, 25)
            .put(69, 5, QStringLiteral("DM   "))
            .put(74, 8, Ddmmyyyy(b.today))
            .put(82, 8, Ddmmyyyy(s.slip.dtpgto))
            .num(90, 13, Cents(s.slip.vlpgto), QStringLiteral("Valor"))
            .put(103, 5, QStringLiteral("09   "))
            .zeros(108, 13)
            .put(121, 1, QStringLiteral("N"))
            .num(122, 13, DailyInterest(a.juros, s.slip.vlpgto), QStringLiteral("Juros"))
            .blanks(135, 36)
            .text(171, 40, QStringLiteral("INCLUIR INSTRUCAO"), QString());
        if (longConv) d.num(211, 9, conv, QStringLiteral("Convênio"));
        else d.blanks(211, 9);
        const QString cgc = core::DigitsOnly(s.payer.cgc);
        // The payer's digits are filled on the right to 14 places, with zeros in CNAB 500 and
        // blanks otherwise, then cut at 14. Positions 481-484 hold 0109 in CNAB 500; otherwise
        // they hold the first two characters of the wallet type option followed by 09.
        d.blanks(220, 84)
            .put(304, 1, QStringLiteral("S"))
            .put(305, 2, PayerInscriptionType(s.payer))
            .put(307, 14, cnab500 ? core::PadRight(cgc, 14, u'0').left(14) : core::PadRight(cgc, 14).left(14))
            .cut(321, 37, s.payer.razsocial)
            .cut(358, 37, addr.street)
            .num(395, 8, addr.cep, QStringLiteral("CEP"))
            .cut(403, 15, addr.city)
            .text(418, 2, addr.uf, QStringLiteral("UF"))
            .zeros(420, 61)
            .put(481, 4, cnab500 ? QStringLiteral("0109") : o.bbWalletType.left(2) + QStringLiteral("09"))
            .zeros(485, 16);
        out.records << d.str();
    }
    BankRecord t(500);
    // The count covers the header and the details but not the trailer, so three slips give 000004.
    t.put(1, 2, QStringLiteral("99")).num(3, 6, qint64(b.slips.size()) + 1, QStringLiteral("Registros"));
    out.records << t.str();
    return out;
}

// CBR641 layout: the header, one detail per slip and the trailer are numbered in sequence at
// positions 395-400.
RemittanceFile cnab400(db::Connection& db, const RemittanceBatch& b, const RemittanceOptions& o) {
    const SlipAccount& a = b.account;
    // Unlike the text models, only an untrimmed agreement of exactly 7 characters counts as long
    // here. It changes the record type and shifts the detail fields by one place.
    const bool seven = a.convenio.size() == 7;
    RemittanceFile out;
    BankRecord h(400);
    h.put(1, 26, QStringLiteral("01REMESSA01COBRANCA       "))
        .num(27, 5, a.agencia, QStringLiteral("Agência"))
        .num(32, 9, a.conta, QStringLiteral("Conta"));
    // With a 7-digit agreement, positions 41-46 stay zero and the header carries the account's
    // sequence plus one and the agreement at 130; otherwise the agreement fills 41-46.
    if (seven) h.zeros(41, 6);
    else h.num(41, 6, a.convenio, QStringLiteral("Convênio"));
    h.cut(47, 30, b.companyName).put(77, 18, QStringLiteral("001BANCO DO BRASIL")).put(95, 6, Ddmmyy(b.today));
    if (seven) h.num(101, 7, qint64(a.seq) + 1, QStringLiteral("Sequência")).put(130, 7, a.convenio);
    h.put(395, 6, QStringLiteral("000001"));
    out.records << h.str();

    int counter = 1;
    const QString companyId = core::PadRight(core::DigitsOnly(b.companyCgc), 14, u'0');
    for (const RemittanceSlip& s : b.slips) {
        const QString ndocto = s.slip.ndocto.trimmed();
        QString nossoNumero;
        // Print type B sends an all-zero slip number, 17 places with a 7-digit agreement and 12
        // otherwise; neither numbering branch below runs.
        if (a.tipoimp == QLatin1String("B")) {
            nossoNumero = QString(seven ? 17 : 12, u'0');
        } else if (seven) {
            QString n = s.slip.nrobanco.trimmed();
            // A slip that already has a number goes through AchaNossoNumero, and the others take
            // one from CriaNossoNumero. The result is zero-filled to 10 behind the 7-digit
            // agreement, 17 places in all.
            n = n.isEmpty() ? CriaNossoNumero(db, a, ndocto) : AchaNossoNumero(a, n);
            BankRecord f(10);
            f.num(1, 10, n, QStringLiteral("Nosso número"));
            nossoNumero = a.convenio + f.str();
        } else {
            const QString n = s.slip.nrobanco.trimmed().left(11);
            // Short agreements never create a number. A single slip issued without one throws out
            // of the loop, and no file is returned.
            if (n.isEmpty())
                throw core::UserMessageError(
                    QStringLiteral("O boleto %1 ainda não tem nosso número. Emita o boleto antes de gerar a remessa.").arg(ndocto));
            BankRecord f(11);
            f.num(1, 11, n, QStringLiteral("Nosso número"));
            // The first 11 characters of the stored number, zero-filled, plus their Mod 11 digit
            // fill the 12 places at 63.
            nossoNumero = f.str() + core::Mod11CheckDigit(f.str());
        }
        // The header is record 1, so the first detail is numbered 2.
        ++counter;
        BankRecord d(400);
        // Record type is 7 for a 7-digit agreement and 1 otherwise. The two branches below place
        // the agreement, document, number and variation one position apart.
        d.put(1, 1, seven ? QStringLiteral("7") : QStringLiteral("1"))
            .put(2, 2, QStringLiteral("02"))
            .text(4, 14, companyId, QStringLiteral("CNPJ da empresa"))
            .num(18, 5, a.agencia, QStringLiteral("Agência"))
            .num(23, 9, a.conta, QStringLiteral("Conta"));
        if (seven) {
            d.put(32, 7, a.convenio)
                .text(39, 25, ndocto, QStringLiteral("Documento"))
                .put(64, 17, nossoNumero)
                .put(81, 4, QStringLiteral("0000"))
                .blanks(85, 7)
                .num(92, 3, a.variacao, QStringLiteral("Variação"))
                .zeros(95, 7);
        } else {
            d.num(32, 6, a.convenio, QStringLiteral("Convênio"))
                .text(38, 25, ndocto, QStringLiteral("Documento"))
                .put(63, 12, nossoNumero)
                .put(75, 4, QStringLiteral("0000"))
                .blanks(79, 7)
                .num(86, 3, a.variacao, QStringLiteral("Variação"))
                .zeros(89, 13);
        }
        // The document's first 10 characters go at 111, right-aligned with a 7-digit agreement and
        // left-aligned otherwise.
        const QString doc10 = ndocto.left(10);
        // Protest days default to 7 when the account does not protest or sets fewer than one day.
        const int diasProt = a.protestar && a.diasprot >= 1 ? a.diasprot : 7;
        const PayerAddress addr = AddressOf(s.payer, true);
        // The company name is used when present, else the person's name, cut to 37 inside its
        // 40-place field.
        const QString name = s.payer.razsocial.isEmpty() ? s.payer.nome : s.payer.razsocial;
        d.put(102, 5, collectionType(o.bbWalletType))
            .num(107, 2, a.carteira, QStringLiteral("Carteira"))
            .put(109, 2, QStringLiteral("01"))
            .put(111, 10, seven ? core::PadLeft(doc10, 10) : core::PadRight(doc10, 10))
            .put(121, 6, Ddmmyy(s.slip.dtpgto))
            .num(127, 13, Cents(s.slip.vlpgto), QStringLiteral("Valor"))
            .put(140, 11, QStringLiteral("0010000 01N"))
            .put(151, 6, Ddmmyy(b.today))
            .num(157, 2, diasProt, QStringLiteral("Dias de protesto"))
            .put(159, 2, QStringLiteral("01"))
            .num(161, 13, std::llround(a.juros * 100), QStringLiteral("Juros"))
            .zeros(174, 45)
            .put(219, 2, PayerInscriptionType(s.payer))
            .num(221, 14, core::DigitsOnly(s.payer.cgc), QStringLiteral("CNPJ/CPF do cliente"))
            .cut(235, 40, name.left(37))
            .cut(275, 40, addr.street.trimmed())
            .cut(315, 12, addr.bairro.trimmed())
            .num(327, 8, addr.cep, QStringLiteral("CEP"))
            .cut(335, 15, addr.city)
            .text(350, 2, addr.uf, QStringLiteral("UF"))
            .cut(352, 43, QStringLiteral("APOS VENCIMENTO SUJEITO A PROTESTO"))
            .num(395, 6, counter, QStringLiteral("Registro"));
        // cut has already fitted the street into 40 places. A longer street is still written, but
        // it is reported so the customer record can be corrected.
        if (addr.street.trimmed().size() > 40)
            out.warnings << QStringLiteral("O cliente ") + s.payer.codigo + u' ' + s.payer.nome +
                                QStringLiteral("\rtem endereço maior que 40 caracteres. Corrija antes de gravar o arquivo");
        out.records << d.str();
    }
    // With two slips the header is 1, the details are 2 and 3, and the trailer gets 4.
    ++counter;
    BankRecord t(400);
    t.put(1, 1, QStringLiteral("9")).num(395, 6, counter, QStringLiteral("Registro"));
    out.records << t.str();
    return out;
}

}  // namespace

// Only the CNAB 400 model reads the database, for slip numbers; any other model value goes to
// textModels.
RemittanceFile Remessa001(db::Connection& db, const RemittanceBatch& batch, const RemittanceOptions& options) {
    if (options.bbModel == BbFileModel::Cnab400) return cnab400(db, batch, options);
    return textModels(batch, options);
}

}  // namespace zc::boletos
