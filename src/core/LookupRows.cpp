/*
 * Turns the current row of an already executed query into a plain struct, with one reader per
 * table. Each field is fetched by its column name through db::Query's typed getters, so the order
 * of columns in the SELECT does not matter. Text columns go through str, yes/no columns through
 * flag, whole numbers through toInt, amounts through money and dates through date or dateTime. The
 * readers never call next; the caller positions the query on a row first and keeps control of any
 * loop, so one query can fill a list by calling read once per row.
 */
#include "core/LookupRows.h"

namespace zc::core {

// Every cliforn column is copied into the field of the same name. tel is not read here and stays
// empty, because it is not a column but is derived from telres or telcom.
Party Party::read(const db::Query& q) {
    Party r;
    r.codigo = q.str(QStringLiteral("codigo"));
    r.tipo = q.str(QStringLiteral("tipo"));
    r.nome = q.str(QStringLiteral("nome"));
    r.razsocial = q.str(QStringLiteral("razsocial"));
    r.nome_ev = q.str(QStringLiteral("nome_ev"));
    r.shortn = q.str(QStringLiteral("shortn"));
    r.fj = q.str(QStringLiteral("fj"));
    r.ativo = q.str(QStringLiteral("ativo"));
    r.status = q.str(QStringLiteral("status"));
    r.tipo_cli = q.str(QStringLiteral("tipo_cli"));
    // The five yes/no columns go through flag and become plain bools, so IsFinalConsumer can test
    // contribuinte and estrangeiro directly.
    r.contribuinte = q.flag(QStringLiteral("contribuinte"));
    r.estrangeiro = q.flag(QStringLiteral("estrangeiro"));
    r.simples = q.flag(QStringLiteral("simples"));
    r.spc = q.flag(QStringLiteral("spc"));
    r.ipi = q.flag(QStringLiteral("ipi"));
    // cep stays text, so leading zeros are kept; codmun and pais just below are read as integers.
    r.cep = q.str(QStringLiteral("cep"));
    r.endereco = q.str(QStringLiteral("endereco"));
    r.num = q.str(QStringLiteral("num"));
    r.complemento = q.str(QStringLiteral("complemento"));
    r.bairro = q.str(QStringLiteral("bairro"));
    r.cidade = q.str(QStringLiteral("cidade"));
    r.estado = q.str(QStringLiteral("estado"));
    r.codmun = q.toInt(QStringLiteral("codmun"));
    r.pais = q.toInt(QStringLiteral("pais"));
    r.telres = q.str(QStringLiteral("telres"));
    r.telcom = q.str(QStringLiteral("telcom"));
    r.celular = q.str(QStringLiteral("celular"));
    r.tel2 = q.str(QStringLiteral("tel2"));
    r.fax = q.str(QStringLiteral("fax"));
    r.ramal = q.str(QStringLiteral("ramal"));
    r.email = q.str(QStringLiteral("email"));
    r.emailnfe = q.str(QStringLiteral("emailnfe"));
    r.emailbol = q.str(QStringLiteral("emailbol"));
    r.contato = q.str(QStringLiteral("contato"));
    r.cargo = q.str(QStringLiteral("cargo"));
    // dtnasc, dtcad and dtatual are read as dates; dt_cobranca further down is the only
    // date-and-time column in this row.
    r.dtnasc = q.date(QStringLiteral("dtnasc"));
    r.filiacao = q.str(QStringLiteral("filiacao"));
    r.cgc = q.str(QStringLiteral("cgc"));
    r.inscr = q.str(QStringLiteral("inscr"));
    r.im = q.str(QStringLiteral("im"));
    r.suframa = q.str(QStringLiteral("suframa"));
    r.vendedor = q.str(QStringLiteral("vendedor"));
    r.subj1 = q.str(QStringLiteral("subj1"));
    r.subj2 = q.str(QStringLiteral("subj2"));
    r.instituicao = q.str(QStringLiteral("instituicao"));
    // The three desc columns are read as double, while fatmin and limite just below are read as
    // Money.
    r.descn = q.toDouble(QStringLiteral("descn"));
    r.desci = q.toDouble(QStringLiteral("desci"));
    r.desccli = q.toDouble(QStringLiteral("desccli"));
    r.ddd = q.str(QStringLiteral("ddd"));
    r.arred = q.toInt(QStringLiteral("arred"));
    r.fatmin = q.money(QStringLiteral("fatmin"));
    r.limite = q.money(QStringLiteral("limite"));
    r.condpg = q.str(QStringLiteral("condpg"));
    r.fpg = q.str(QStringLiteral("fpg"));
    r.setbol = q.str(QStringLiteral("setbol"));
    r.transp = q.str(QStringLiteral("transp"));
    r.fretecta = q.str(QStringLiteral("fretecta"));
    r.distrib = q.str(QStringLiteral("distrib"));
    r.edi = q.str(QStringLiteral("edi"));
    r.endc = q.str(QStringLiteral("endc"));
    r.cepc = q.str(QStringLiteral("cepc"));
    r.cidc = q.str(QStringLiteral("cidc"));
    r.ufc = q.str(QStringLiteral("ufc"));
    r.contatoc = q.str(QStringLiteral("contatoc"));
    r.telc = q.str(QStringLiteral("telc"));
    // paisc and tp_cobranca are read as integers, like pais in the main address fields.
    r.paisc = q.toInt(QStringLiteral("paisc"));
    r.tp_cobranca = q.toInt(QStringLiteral("tp_cobranca"));
    r.at_cobranca = q.str(QStringLiteral("at_cobranca"));
    r.dt_cobranca = q.dateTime(QStringLiteral("dt_cobranca"));
    r.qbtcard = q.toInt(QStringLiteral("qbtcard"));
    r.codqbt = q.str(QStringLiteral("codqbt"));
    r.cod_mercos = q.toInt(QStringLiteral("cod_mercos"));
    r.obs = q.str(QStringLiteral("obs"));
    r.cadlocal = q.str(QStringLiteral("cadlocal"));
    r.dtcad = q.date(QStringLiteral("dtcad"));
    r.dtatual = q.date(QStringLiteral("dtatual"));
    return r;
}

// Copies an entrega row; nreg, codmune and paise are read as integers and every other column as
// text, cepe included.
Delivery Delivery::read(const db::Query& q) {
    Delivery r;
    r.nreg = q.toInt(QStringLiteral("nreg"));
    r.tipo = q.str(QStringLiteral("tipo"));
    r.codigo = q.str(QStringLiteral("codigo"));
    r.contatoe = q.str(QStringLiteral("contatoe"));
    r.ende = q.str(QStringLiteral("ende"));
    r.nume = q.str(QStringLiteral("nume"));
    r.comple = q.str(QStringLiteral("comple"));
    r.bairroe = q.str(QStringLiteral("bairroe"));
    r.cide = q.str(QStringLiteral("cide"));
    r.ufe = q.str(QStringLiteral("ufe"));
    r.codmune = q.toInt(QStringLiteral("codmune"));
    r.cepe = q.str(QStringLiteral("cepe"));
    r.tele = q.str(QStringLiteral("tele"));
    r.paise = q.toInt(QStringLiteral("paise"));
    return r;
}

// Copies an alunos row; only nreg is an integer and dtnasc a date, so cpf and celular keep their
// digits exactly as stored.
Student Student::read(const db::Query& q) {
    Student r;
    r.nreg = q.toInt(QStringLiteral("nreg"));
    r.codigo = q.str(QStringLiteral("codigo"));
    r.nome = q.str(QStringLiteral("nome"));
    r.escola = q.str(QStringLiteral("escola"));
    r.serie = q.str(QStringLiteral("serie"));
    r.celular = q.str(QStringLiteral("celular"));
    r.dtnasc = q.date(QStringLiteral("dtnasc"));
    r.email = q.str(QStringLiteral("email"));
    r.cpf = q.str(QStringLiteral("cpf"));
    return r;
}

// codmun is read as an integer, the same type as Party::codmun, so a municipality can be matched
// against a party's code without conversion.
Municipality Municipality::read(const db::Query& q) {
    Municipality r;
    r.codmun = q.toInt(QStringLiteral("codmun"));
    r.uf = q.str(QStringLiteral("uf"));
    r.coduf = q.toInt(QStringLiteral("coduf"));
    r.municipio = q.str(QStringLiteral("municipio"));
    return r;
}

// This one reader serves both movfin and agrfin, since AgrFinRow is the same type and the two
// tables share their columns.
MovFinRow MovFinRow::read(const db::Query& q) {
    MovFinRow r;
    r.nreg = q.toInt(QStringLiteral("nreg"));
    r.tipo = q.str(QStringLiteral("tipo"));
    r.dc = q.str(QStringLiteral("dc"));
    r.cliforn = q.str(QStringLiteral("cliforn"));
    r.filial = q.str(QStringLiteral("filial"));
    r.nped = q.toInt(QStringLiteral("nped"));
    r.norc = q.toInt(QStringLiteral("norc"));
    r.nsite = q.toInt(QStringLiteral("nsite"));
    r.cgr = q.str(QStringLiteral("cgr"));
    r.fpg = q.str(QStringLiteral("fpg"));
    r.baixa = q.str(QStringLiteral("baixa"));
    r.dtlcto = q.date(QStringLiteral("dtlcto"));
    r.dt_docto = q.date(QStringLiteral("dt_docto"));
    r.dtvencto = q.date(QStringLiteral("dtvencto"));
    r.dtpgto = q.date(QStringLiteral("dtpgto"));
    r.dtbaixa = q.date(QStringLiteral("dtbaixa"));
    r.dtbanco = q.date(QStringLiteral("dtbanco"));
    // The four amounts are read as Money; comissao and bonus_cobranca below are read as double.
    r.vlvencto = q.money(QStringLiteral("vlvencto"));
    r.vlacresc = q.money(QStringLiteral("vlacresc"));
    r.vldesc = q.money(QStringLiteral("vldesc"));
    r.vlpgto = q.money(QStringLiteral("vlpgto"));
    r.ndocto = q.str(QStringLiteral("ndocto"));
    // The column compl lands in compl_, because the plain name cannot be used as a C++ identifier.
    r.compl_ = q.str(QStringLiteral("compl"));
    r.aut = q.str(QStringLiteral("aut"));
    r.nrobanco = q.str(QStringLiteral("nrobanco"));
    r.banco = q.str(QStringLiteral("banco"));
    r.conta = q.str(QStringLiteral("conta"));
    r.grupo = q.toInt(QStringLiteral("grupo"));
    r.nominal = q.str(QStringLiteral("nominal"));
    r.nf = q.toInt(QStringLiteral("nf"));
    r.serie = q.str(QStringLiteral("serie"));
    r.tpnf = q.str(QStringLiteral("tpnf"));
    r.ccusto = q.str(QStringLiteral("ccusto"));
    r.descricao = q.str(QStringLiteral("descricao"));
    r.rem = q.toInt(QStringLiteral("rem"));
    r.ret = q.toInt(QStringLiteral("ret"));
    r.rem_banco = q.toInt(QStringLiteral("rem_banco"));
    r.bdev = q.toInt(QStringLiteral("bdev"));
    r.vendedor = q.str(QStringLiteral("vendedor"));
    r.comissao = q.toDouble(QStringLiteral("comissao"));
    r.caixa = q.str(QStringLiteral("caixa"));
    r.nfecha = q.toInt(QStringLiteral("nfecha"));
    // cobranca and pgcobranca are the only flags in this row.
    r.cobranca = q.flag(QStringLiteral("cobranca"));
    r.pgcobranca = q.flag(QStringLiteral("pgcobranca"));
    r.at_cobranca = q.str(QStringLiteral("at_cobranca"));
    r.bonus_cobranca = q.toDouble(QStringLiteral("bonus_cobranca"));
    r.qrcode = q.str(QStringLiteral("qrcode"));
    r.linha_dig = q.str(QStringLiteral("linha_dig"));
    return r;
}

}  // namespace zc::core
