#pragma once
// What the invoicing service reads of the company row of the branch (empresa), of the workstation's
// row (cfg) and of the accountant (contador), read in one query each when an operation starts.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::invoicing {

struct EmprNFe {
    bool found = false;
    QString FILIAL, ESTADO, CGC, INSCR, RAZSOCIAL, NOME, TELRES, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO,
        CIDADE, IM, CNAE, DIRNFE, NFCOD, VLNF, FRMPGTO, OBSFIXANF, OBSFIXANFCE;
    int CODUF = 0, CODMUN = 0, CRT = 0, CONTINGENCIA = 0, CONT_NFCE = 0, PADRAO_DESCRICAO_NFE = 0;
    bool HOMOLOGACAO = false, DANFE_SIMPLIFICADO = false, EMAIL_NFE = false, SHORTNNF = false,
         PRVDICMS = false, NFE_BR_DP = false, VLNFE_SIMPLIF = false, INFDP = false, CLIENTE = false,
         VENDEDOR = false, NPED = false;
};

struct CfgNFe {
    QString LIB, CERTIFICADODIGITAL, SENHA_CERT, IDCSC, CSC;  // SENHA_CERT and CSC as stored (sealed)
};

struct ContadorNFe {
    QString CGC;
    bool AUTXML = false;
};

// The maker's company data of the technical-responsible group and its CSRT.
struct RespTecSettings {
    QString CNPJ, xContato, email, fone, CSRT;
    int idCSRT = 1;
};

EmprNFe ReadEmprNFe(db::Connection& db, const QString& filial);
CfgNFe ReadCfgNFe(db::Connection& db, const QString& nrohd, const QString& filial);
ContadorNFe ReadContadorNFe(db::Connection& db);

}  // namespace zc::invoicing
