/*
 * Reads invoicing settings from three tables (the branch's company row, the workstation's row for
 * a branch, and the accountant) with one query each, copying columns into plain structs. When no
 * row matches, the struct comes back at its defaults: EmprNFe with found false, the others with
 * empty text and false flags. Only some columns are normalised (trimmed, or uppercased for the
 * state); the rest are copied as stored.
 */
#include "invoicing/InvoicingSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::invoicing {

// One empresa row per branch code. With no row the result keeps found false and every field at its
// default, so callers must test found before trusting any value.
EmprNFe ReadEmprNFe(db::Connection& db, const QString& filial)
{
    db::Query q(db, QStringLiteral(
                        "SELECT filial, estado, coduf, codmun, cgc, inscr, razsocial, nome, crt, telres, cep, endereco, "
                        "num, complemento, bairro, cidade, im, cnae, homologacao, contingencia, cont_nfce, dirnfe, "
                        "danfe_simplificado, padrao_descricao_nfe, email_nfe, nfcod, shortnnf, vlnf, prvdicms, "
                        "nfe_br_dp, vlnfe_simplif, obsfixanf, obsfixanfce, infdp, cliente, vendedor, nped, frmpgto "
                        "FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    EmprNFe e;
    if (!q.next()) return e;
    // found is set only after a row was read, so it is the only sign that the remaining fields
    // came from the database.
    e.found = true;
    e.FILIAL = q.str(QStringLiteral("filial"));
    // The state is trimmed and uppercased, so a stored " sp" becomes "SP" and compares equal to
    // other state codes.
    e.ESTADO = q.str(QStringLiteral("estado")).trimmed().toUpper();
    e.CODUF = q.toInt(QStringLiteral("coduf"));
    e.CODMUN = q.toInt(QStringLiteral("codmun"));
    e.CGC = q.str(QStringLiteral("cgc"));
    e.INSCR = q.str(QStringLiteral("inscr"));
    e.RAZSOCIAL = q.str(QStringLiteral("razsocial"));
    e.NOME = q.str(QStringLiteral("nome"));
    e.CRT = q.toInt(QStringLiteral("crt"));
    e.TELRES = q.str(QStringLiteral("telres"));
    e.CEP = q.str(QStringLiteral("cep"));
    e.ENDERECO = q.str(QStringLiteral("endereco"));
    e.NUM = q.str(QStringLiteral("num"));
    e.COMPLEMENTO = q.str(QStringLiteral("complemento"));
    e.BAIRRO = q.str(QStringLiteral("bairro"));
    e.CIDADE = q.str(QStringLiteral("cidade"));
    e.IM = q.str(QStringLiteral("im"));
    e.CNAE = q.str(QStringLiteral("cnae"));
    e.HOMOLOGACAO = q.flag(QStringLiteral("homologacao"));
    e.CONTINGENCIA = q.toInt(QStringLiteral("contingencia"));
    e.CONT_NFCE = q.toInt(QStringLiteral("cont_nfce"));
    e.DIRNFE = q.str(QStringLiteral("dirnfe"));
    e.DANFE_SIMPLIFICADO = q.flag(QStringLiteral("danfe_simplificado"));
    e.PADRAO_DESCRICAO_NFE = q.toInt(QStringLiteral("padrao_descricao_nfe"));
    e.EMAIL_NFE = q.flag(QStringLiteral("email_nfe"));
    // Only nfcod, vlnf and frmpgto among the remaining text columns are trimmed; addresses, names
    // and fixed notes keep any padding they were stored with.
    e.NFCOD = q.str(QStringLiteral("nfcod")).trimmed();
    e.SHORTNNF = q.flag(QStringLiteral("shortnnf"));
    e.VLNF = q.str(QStringLiteral("vlnf")).trimmed();
    e.PRVDICMS = q.flag(QStringLiteral("prvdicms"));
    e.NFE_BR_DP = q.flag(QStringLiteral("nfe_br_dp"));
    e.VLNFE_SIMPLIF = q.flag(QStringLiteral("vlnfe_simplif"));
    e.OBSFIXANF = q.str(QStringLiteral("obsfixanf"));
    e.OBSFIXANFCE = q.str(QStringLiteral("obsfixanfce"));
    e.INFDP = q.flag(QStringLiteral("infdp"));
    e.CLIENTE = q.flag(QStringLiteral("cliente"));
    e.VENDEDOR = q.flag(QStringLiteral("vendedor"));
    e.NPED = q.flag(QStringLiteral("nped"));
    e.FRMPGTO = q.str(QStringLiteral("frmpgto")).trimmed();
    return e;
}

// The cfg row is keyed by both the workstation number and the branch. With no row every field
// stays empty. The certificate path and the CSC id are trimmed; the password and the CSC are kept
// exactly as stored.
CfgNFe ReadCfgNFe(db::Connection& db, const QString& nrohd, const QString& filial)
{
    db::Query q(db, QStringLiteral("SELECT lib, certificadodigital, senha_cert, idcsc, csc FROM cfg "
                                   "WHERE nrohd = :hd AND filial = :f"));
    q.bind({{QStringLiteral(":hd"), nrohd}, {QStringLiteral(":f"), filial}}).exec();
    CfgNFe c;
    if (!q.next()) return c;
    c.LIB = q.str(QStringLiteral("lib"));
    c.CERTIFICADODIGITAL = q.str(QStringLiteral("certificadodigital")).trimmed();
    c.SENHA_CERT = q.str(QStringLiteral("senha_cert"));
    c.IDCSC = q.str(QStringLiteral("idcsc")).trimmed();
    c.CSC = q.str(QStringLiteral("csc"));
    return c;
}

ContadorNFe ReadContadorNFe(db::Connection& db)
{
    // Rows are ordered by codigo and only the first is read, so with several accountants the
    // lowest code wins. With none, CGC stays empty and AUTXML false.
    db::Query q(db, QStringLiteral("SELECT cgc, autxml FROM contador ORDER BY codigo"));
    q.exec();
    ContadorNFe c;
    if (!q.next()) return c;
    c.CGC = q.str(QStringLiteral("cgc")).trimmed();
    c.AUTXML = q.flag(QStringLiteral("autxml"));
    return c;
}

}  // namespace zc::invoicing
