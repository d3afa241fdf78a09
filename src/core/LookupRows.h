#pragma once
// Plain rows returned by the party, address and finance lookups: every column of the table, under the
// column's own name. Readers take the current row of a query that selected the table's columns.

#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zc::core {

// A row of cliforn.
struct Party {
    QString codigo, tipo, nome, razsocial, nome_ev, shortn, fj, ativo, status, tipo_cli, cep, endereco, num,
        complemento, bairro, cidade, estado, telres, telcom, celular, tel2, fax, ramal, email, emailnfe,
        emailbol, contato, cargo, filiacao, cgc, inscr, im, suframa, vendedor, subj1, subj2, instituicao,
        ddd, condpg, fpg, setbol, transp, fretecta, distrib, edi, endc, cepc, cidc, ufc, contatoc, telc,
        at_cobranca, codqbt, obs, cadlocal;
    bool contribuinte = false, estrangeiro = false, simples = false, spc = false, ipi = false;
    int codmun = 0, pais = 0, arred = 0, paisc = 0, tp_cobranca = 0, qbtcard = 0, cod_mercos = 0;
    QDate dtnasc, dtcad, dtatual;
    double descn = 0, desci = 0, desccli = 0;
    Money fatmin, limite;
    QDateTime dt_cobranca;
    QString tel;   // telres of a customer, telcom of any other party (set by OpenPartyByCode)
    static Party read(const db::Query& q);
};

// A row of entrega.
struct Delivery {
    int nreg = 0, codmune = 0, paise = 0;
    QString tipo, codigo, contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, tele;
    static Delivery read(const db::Query& q);
};

// A row of alunos.
struct Student {
    int nreg = 0;
    QString codigo, nome, escola, serie, celular, email, cpf;
    QDate dtnasc;
    static Student read(const db::Query& q);
};

// A row of municipios.
struct Municipality {
    int codmun = 0, coduf = 0;
    QString uf, municipio;
    static Municipality read(const db::Query& q);
};

// A row of movfin (instalments); agrfin rows have the same columns. compl_ holds the column compl
// (a reserved word of C++).
struct MovFinRow {
    int nreg = 0, nped = 0, norc = 0, nsite = 0, grupo = 0, nf = 0, rem = 0, ret = 0, rem_banco = 0,
        bdev = 0, nfecha = 0;
    QString tipo, dc, cliforn, filial, cgr, fpg, baixa, ndocto, compl_, aut, nrobanco, banco, conta, nominal,
        serie, tpnf, ccusto, descricao, vendedor, caixa, at_cobranca, qrcode, linha_dig;
    QDate dtlcto, dt_docto, dtvencto, dtpgto, dtbaixa, dtbanco;
    Money vlvencto, vlacresc, vldesc, vlpgto;
    double comissao = 0, bonus_cobranca = 0;
    bool cobranca = false, pgcobranca = false;
    static MovFinRow read(const db::Query& q);
};

using AgrFinRow = MovFinRow;

}  // namespace zc::core
