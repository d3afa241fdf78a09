#pragma once
// The session state that almost every form and routine reads: identity and folders of the run, the
// SQL dialect markers, the logged-in user and branch, the machine's settings and the operation the
// menu is running. Writers assign, readers read; there are no notifications.

#include <QDate>
#include <QString>
#include <cstdint>

namespace zc::core {

struct Session {
    // Identity, folders and dialect (fixed for the run).
    QString vSfw = QStringLiteral("Zelcora");  // application title (edition)
    QString Dirdados;                           // data folder, with a trailing '/'
    QString DirBase;                            // server shared folder, with a trailing '/'
    QString vBaseDados;                         // PostgreSQL database name; empty on SQLite
    QString vCharDt = QStringLiteral("'");      // date delimiter of the few literals that stay in SQL text
    QString vTrue = QStringLiteral("1");        // booleans are SMALLINT 0/1 on both databases
    QString vFalse = QStringLiteral("0");
    uint32_t NrHDLocal = 0;                     // machine key (derived from /etc/machine-id)
    bool HDServidor = false;                    // this workstation is registered as the server

    // User and branch (login).
    bool bSenha = false;
    QString vUsuario;
    QString vFilial;
    QString vInstituicao;

    // Machine settings (the machine's cfg row, after login).
    int vTipoMenu = 0;
    QString vImprConsumidor, vImpPed, vMiniImpPed, vModImp, vImpEtiq, vModEtiq, vImprNF;
    QString vSNFisc, vSerieNFCe, vSerieSAT, vNCaixa, vTimbre;
    bool vBookInfo = false;
    QDate vDtBookInfo;
    bool vEsphera = false;
    QDate vDtEsphera;

    // Current operation (menu dispatchers).
    QString Op, vOP, vES, vTipoCF, vTipoNF, CPFCupom;
    int vNPED = 0;
    int TrocaNF = 0;
    int vTotal = 0;

    // Flags read across subsystems.
    bool UsaEstFornecedor = false;
    bool VendaOnLine = false;
    bool RotImpNFe = false;

    // Machine key as the decimal text stored in cfg.NROHD.
    QString machineKey() const { return QString::number(NrHDLocal); }
};

}  // namespace zc::core
