/*
 * Gathers payer data for slips and sends a remittance batch to the writer of its bank. The party
 * helpers choose the inscription type, the name and the address. SlipDocumentNumber and
 * DvNossoNumero build the numbers printed on the slip. WriteBankRemittance chooses a writer by the
 * account's bank code, and OwnLayout lists the same four codes.
 */
#include "boletos/BankRemittance.h"

#include "boletos/FrmUtilBoletos.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"

namespace zc::boletos {

namespace {
const QString kMsgSemDriverLayout = QStringLiteral("Este sistema não possui driver para o banco selecionado");
}

// Eleven digits in cgc give "01". Any other count, empty included, gives "02".
QString PayerInscriptionType(const core::Party& p) {
    return core::DigitsOnly(p.cgc).size() == 11 ? QStringLiteral("01") : QStringLiteral("02");
}

// The billing address is used when endc is not empty (trimmed first if trimEndc); otherwise the
// main address is used. Both branches set bairro from the same field.
PayerAddress AddressOf(const core::Party& p, bool trimEndc) {
    PayerAddress a;
    const QString endc = trimEndc ? p.endc.trimmed() : p.endc;
    if (!endc.isEmpty()) {
        a.billing = true;
        a.street = endc;
        a.cep = core::DigitsOnly(p.cepc);
        a.city = p.cidc;
        a.uf = p.ufc;
    } else {
        // The parts are joined with single spaces even when num or complemento is empty.
        a.street = p.endereco + u' ' + p.num + u' ' + p.complemento;
        a.cep = core::DigitsOnly(p.cep);
        a.city = p.cidade;
        a.uf = p.estado;
    }
    a.bairro = p.bairro;
    return a;
}

// The nf is used if set, otherwise the nped, each followed by the two-digit compl_, otherwise
// ndocto. For example, nf 123 with compl_ "1" gives "12301" and then "00012301".
QString SlipDocumentNumber(const SlipRow& r) {
    const QString compl2 = core::PadLeft(r.compl_.trimmed(), 2, u'0');
    const QString d = r.nf > 0 ? QString::number(r.nf) + compl2 : r.nped > 0 ? QString::number(r.nped) + compl2 : r.ndocto.trimmed();
    return core::PadLeft(d, 8, u'0');
}

QString PayerName(const core::Party& p) { return p.razsocial.isEmpty() ? p.nome : p.razsocial; }

// The carteira is padded to 2 digits and the nosso número to 11. A remainder of 1 maps to "P", 0
// to "0", and any other r to 11 − r, so r = 4 gives "7".
QString DvNossoNumero(const QString&, const QString& carteira, const QString& nossoNumero) {
    const int r =
        core::Mod11Remainder(core::PadLeft(carteira.trimmed(), 2, u'0') + core::PadLeft(nossoNumero.trimmed(), 11, u'0'), 7, true)
            .toInt();
    return r == 1 ? QStringLiteral("P") : r == 0 ? QStringLiteral("0") : QString::number(11 - r);
}

void StoreSlipNumbers(core::AppContext& ctx, const SlipAccount& account, const SlipRow& r, const QString& nossoNumero,
                      const QString& documento) {
    GravaBoleto(ctx, nossoNumero, documento, r.compl_, account.codigo, account.conta, r.descricao, r.nreg, r.dt_docto);
}

bool OwnLayout(const QString& bank) {
    static const QStringList kOwn = {QStringLiteral("001"), QStringLiteral("033"), QStringLiteral("237"), QStringLiteral("341")};
    return kOwn.contains(bank);
}

RemittanceFile WriteBankRemittance(core::AppContext& ctx, const RemittanceBatch& batch, const RemittanceOptions& options) {
    const QString bank = batch.account.bank();
    // Bank 001 alone receives the database and the options; the other writers take the whole
    // context.
    if (bank == QLatin1String("001")) return Remessa001(ctx.db(), batch, options);
    if (bank == QLatin1String("033")) return Remessa033(ctx, batch);
    if (bank == QLatin1String("237")) return Remessa237(ctx, batch);
    if (bank == QLatin1String("341")) return Remessa341(ctx, batch);
    // Any other bank code is refused with a message shown to the user.
    throw core::UserMessageError(kMsgSemDriverLayout);
}

}  // namespace zc::boletos
