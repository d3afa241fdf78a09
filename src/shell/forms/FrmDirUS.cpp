/*
 * Runs the users register: a list of user names from table "us", keyed and ordered by "nome", and
 * a record page with name, password, confirmation, branch and one check box per right, laid out in
 * tabs. Every box goes through addBox, which keeps m_rights equal to the boxes and keeps duplicate
 * boxes of one right in step. Group boxes push their state to the member rights through
 * groupClicked. clearEditors and loadEditors fill the page from Users, Confirmar hands it to
 * Users::save and relocates the saved name, and Excluir removes the selected user. The Fair
 * variant swaps in the fair tab list and leaves out the copy button and the multi-branch box.
 */
#include "shell/forms/FrmDirUS.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "shell/Login.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace zc::shell {

namespace {

// The list shows one column, "nome", which is also the only key column, so a row is found again by
// the user name alone.
std::unique_ptr<core::RegisterTable> usersTable(core::AppContext& ctx) {
    core::RegisterTableDef def;
    def.table = QStringLiteral("us");
    def.keyColumns = {QStringLiteral("nome")};
    def.columns = {QStringLiteral("nome")};
    def.orderBy = QStringLiteral("nome");
    return std::make_unique<core::RegisterTable>(ctx.db(), def);
}

}  // namespace

TFrmDirUS::TFrmDirUS(core::AppContext& ctx, QWidget* parent) : TFrmDirUS(ctx, Variant::Full, parent) {}

// The delegated constructor's body runs first and sets "FrmDirUS", so this later call is the one
// that sticks.
TFrmDirFair::TFrmDirFair(core::AppContext& ctx, QWidget* parent) : TFrmDirUS(ctx, Variant::Fair, parent) {
    setObjectName(QStringLiteral("FrmDirFair"));
}

// The system switches are read once here; multi-branch and school visibility do not change while
// the form stays open.
TFrmDirUS::TFrmDirUS(core::AppContext& ctx, Variant variant, QWidget* parent)
    : TFrmManPageControl(ctx, usersTable(ctx), parent), m_variant(variant), m_users(ctx), m_sw(SystemSwitches::load(ctx.db())) {
    setObjectName(QStringLiteral("FrmDirUS"));
    setWindowTitle(QStringLiteral("Direitos do Usuário"));
    setGridColumns({report::ReportColumn{QStringLiteral("nome"), QStringLiteral("Usuário")}});

    if (m_variant == Variant::Full) {
        BtnCopiar = new QToolButton(this);
        BtnCopiar->setObjectName(QStringLiteral("BtnCopiar"));
        BtnCopiar->setText(QStringLiteral("&Copiar"));
        BtnCopiar->setToolTip(QStringLiteral("Inclui novo usuário, copiando os direitos do usuário selecionado"));
        // Index 1 puts the copy button right after the first button of the inherited button row.
        m_buttonsLayout->insertWidget(1, BtnCopiar);
        connect(BtnCopiar, &QToolButton::clicked, this, [this] { Copiar(); });
    }

    EdtNome = new QLineEdit(ficha());
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setMaxLength(Users::kNameWidth);
    // textEdited fires only for typing, not for setText, so forcing upper case does not recurse;
    // setText does move the cursor to the end of the line.
    connect(EdtNome, &QLineEdit::textEdited, this, [this](const QString& t) { EdtNome->setText(t.toUpper()); });
    EdtSenha = new QLineEdit(ficha());
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtConfirme = new QLineEdit(ficha());
    EdtConfirme->setObjectName(QStringLiteral("EdtConfirme"));
    EdtConfirme->setEchoMode(QLineEdit::Password);
    EdtFilial = new QComboBox(ficha());
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = new QLabel(ficha());
    Login branches(ctx);
    // Each item shows "code;name", holds the branch code as its data (found by findData in
    // clearEditors and loadEditors) and the branch name under UserRole+1, which the label beside
    // the combo shows.
    for (const BranchRow& b : branches.filiais()) {
        EdtFilial->addItem(b.filial + QLatin1Char(';') + b.nome, b.filial);
        EdtFilial->setItemData(EdtFilial->count() - 1, b.nome, Qt::UserRole + 1);
    }
    connect(EdtFilial, &QComboBox::currentIndexChanged, this,
            [this] { LblFilial->setText(EdtFilial->currentData(Qt::UserRole + 1).toString()); });
    // Outside multi-branch mode new users get the current branch.
    EdtFilial->setEnabled(m_sw.multiFilial());

    auto* filialRow = new QHBoxLayout;
    filialRow->addWidget(EdtFilial);
    filialRow->addWidget(LblFilial, 1);
    fichaLayout()->addRow(QStringLiteral("Nome"), EdtNome);
    fichaLayout()->addRow(QStringLiteral("Senha"), EdtSenha);
    fichaLayout()->addRow(QStringLiteral("Confirme"), EdtConfirme);
    fichaLayout()->addRow(QStringLiteral("Filial"), filialRow);

    auto* flags = new QHBoxLayout;
    auto* admin = new QCheckBox(QStringLiteral("Administrador"), ficha());
    admin->setObjectName(QStringLiteral("Chk_admin"));
    // Registered through addBox like the tab boxes, so the admin flag is part of m_rights and is
    // saved with the other rights.
    addBox(QStringLiteral("admin"), admin);
    flags->addWidget(admin);
    if (m_variant == Variant::Full) {
        auto* multi = new QCheckBox(QStringLiteral("Acesso Multi-filial"), ficha());
        multi->setObjectName(QStringLiteral("Chk_acesso_multifilial"));
        // The box stays registered when hidden, so showRights still sets it and its right is still
        // saved.
        multi->setVisible(m_sw.multiFilial());
        addBox(QStringLiteral("acesso_multifilial"), multi);
        flags->addWidget(multi);
    }
    fichaLayout()->addRow(flags);

    buildRights();
    // Starts from the defaults of a new user; the boxes themselves are set later by clearEditors
    // or loadEditors through showRights.
    m_rights = m_users.newUser().rights;
    // Without a table there is nothing to list; otherwise the list is loaded and the base form is
    // told it changed.
    if (Tabela()) {
        Tabela()->reload();
        listReloaded();
    }
}

void TFrmDirUS::buildRights() {
    const bool fair = m_variant == Variant::Fair;
    const Edition ed(m_ctx.session().vSfw);
    bool temSincRawe = false;
    // Only the full register asks the data module for the rights that depend on this check.
    if (!fair) {
        core::TDM dm(m_ctx);
        temSincRawe = dm.ChecaSincRawe();
    }
    PgcDireitos = new QTabWidget(ficha());
    PgcDireitos->setObjectName(QStringLiteral("PgcDireitos"));
    for (const RightsTab& tab : fair ? fairRightsTabs() : rightsTabs()) {
        auto* page = new QWidget(PgcDireitos);
        auto* grid = new QGridLayout(page);
        int n = 0;
        for (const RightBox& rb : tab.boxes) {
            const QString col = QString::fromLatin1(rb.column);
            auto* b = new QCheckBox(QString::fromUtf8(rb.caption), page);
            b->setObjectName(QStringLiteral("Chk_") + col);
            if (rb.group) {
                QFont f = b->font();
                f.setBold(true);
                b->setFont(f);
                // clicked is emitted only by the user, never by setChecked, so a group box changed
                // by showRights or by a sync does not re-spread to its members.
                connect(b, &QCheckBox::clicked, this, [this, col](bool on) { groupClicked(col, on); });
            }
            // The fair register follows only the school switch.
            const BoxState st = fair ? BoxState{true, col != QLatin1String("serie") || m_sw.escola()}
                                     : rightBoxState(col, ed, m_sw, temSincRawe);
            b->setEnabled(st.enabled);
            b->setVisible(st.visible);
            addBox(col, b);
            // Boxes fill columns of 12 from top to bottom: box n goes to row n % 12, column n /
            // 12, so the 14th box (n = 13) lands on row 1 of the second column.
            grid->addWidget(b, n % 12, n / 12);
            ++n;
        }
        const QString name = QString::fromUtf8(tab.name);
        // Tabs are remembered by caption for rightsTab; the tab is only hidden, never left out, so
        // its boxes still hold rights.
        m_tabs.insert(name, page);
        const int index = PgcDireitos->addTab(page, name);
        PgcDireitos->setTabVisible(index, fair || rightsTabVisible(name, ed, m_sw));
    }
    fichaLayout()->addRow(PgcDireitos);
}

void TFrmDirUS::addBox(const QString& column, QCheckBox* b) {
    // The map is filled with the column exactly as given, while box and boxes lowercase the name
    // they look up.
    m_boxes[column].append(b);
    // The record's rights follow every box; a second box of the same right follows the first.
    connect(b, &QCheckBox::toggled, this, [this, column](bool on) {
        m_rights.set(column, on);
        // Checking a copy emits that copy's toggled, which runs this same lambda with the same
        // value; the isChecked test stops the chain once every copy agrees.
        for (QCheckBox* other : m_boxes.value(column))
            if (other->isChecked() != on) other->setChecked(on);
    });
}

QCheckBox* TFrmDirUS::box(const QString& column) const {
    const QList<QCheckBox*> list = m_boxes.value(column.toLower());
    // Null when the right has no box on this page.
    return list.isEmpty() ? nullptr : list.first();
}

QWidget* TFrmDirUS::rightsTab(const QString& name) const { return m_tabs.value(name); }

void TFrmDirUS::groupClicked(const QString& group, bool on) {
    // Only while a row is being included or altered; members without a box, or hidden for the
    // edition, follow too.
    if (!isEditing()) return;
    // Member lists come from the variant's own group table; the full one also depends on the
    // system switches.
    const QStringList members = m_variant == Variant::Fair ? fairGroupMembers(group) : groupMembers(group, m_sw);
    for (const QString& m : members) {
        // The right is set directly so members with no box, or with a hidden box, follow the group
        // as well.
        m_rights.set(m, on);
        // Each setChecked fires that box's toggled, which writes the same value again and syncs
        // any copy of the box.
        for (QCheckBox* b : m_boxes.value(m)) b->setChecked(on);
    }
}

void TFrmDirUS::showRights(const UserRights& rights) {
    // Taken first so rights with no box keep the given value; the setChecked calls below then
    // write each boxed right back with the same value.
    m_rights = rights;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        for (QCheckBox* b : it.value()) b->setChecked(rights.has(it.key()));
}

void TFrmDirUS::clearEditors() {
    // A new user's defaults supply the branch and rights; a branch code missing from the combo
    // gives index -1, leaving no branch selected.
    const UserRecord fresh = m_users.newUser();
    EdtNome->clear();
    // The name is the key, so it can be typed only for a new record; loadEditors disables it.
    EdtNome->setEnabled(true);
    EdtSenha->clear();
    EdtConfirme->clear();
    EdtSenha->setPlaceholderText(QString());
    EdtConfirme->setPlaceholderText(QString());
    const int i = EdtFilial->findData(fresh.filial);
    EdtFilial->setCurrentIndex(i);
    showRights(fresh.rights);
}

void TFrmDirUS::loadEditors(const QVariantMap& row) {
    const QString nome = row.value(QStringLiteral("nome")).toString().trimmed();
    // The record is read again from Users by the trimmed name instead of being taken from the grid
    // row, so the rights and the branch come from the user store.
    const auto rec = m_users.load(nome);
    EdtNome->setText(nome);
    EdtNome->setEnabled(false);
    // The stored password is never shown; empty boxes keep it.
    EdtSenha->clear();
    EdtConfirme->clear();
    EdtSenha->setPlaceholderText(QStringLiteral("(sem alteração)"));
    EdtConfirme->setPlaceholderText(QStringLiteral("(sem alteração)"));
    if (rec) {
        EdtFilial->setCurrentIndex(EdtFilial->findData(rec->filial));
        showRights(rec->rights);
    }
}

bool TFrmDirUS::Copiar() {
    // Returns false on the fair register, where the button is null, and when no row is selected.
    if (!BtnCopiar || currentRow() < 0) return false;
    // The source name is read before Incluir so the selected row is still the one being copied.
    const QString source = currentRecord().value(QStringLiteral("nome")).toString().trimmed();
    if (!Incluir()) return false;
    // Shown only after Incluir succeeded, so the copied rights replace the new record's defaults
    // while name and password stay empty to be typed.
    showRights(m_users.copyOf(source).rights);
    return true;
}

bool TFrmDirUS::Confirmar() {
    if (!isEditing()) {
        // OK on the view page just goes back to the list, as on every register.
        showList();
        return true;
    }
    UserSaveInput in;
    // Any editing state other than Insert is saved as an alteration of an existing user.
    in.isNew = state() == State::Insert;
    in.nome = EdtNome->text();
    in.filial = EdtFilial->currentData().toString();
    in.senha = EdtSenha->text();
    in.confirmacao = EdtConfirme->text();
    in.rights = m_rights;
    // Users::save does the validation; on failure r.field names the editor that caused it, and the
    // form keeps editing.
    const UserResult r = m_users.save(in);
    if (!r.ok) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
        if (r.field == QLatin1String("nome")) EdtNome->setFocus();
        else if (r.field == QLatin1String("filial")) EdtFilial->setFocus();
        else if (r.field == QLatin1String("senha")) {
            // Both password boxes are emptied only when they disagree; other password errors leave
            // the typed text for correction.
            if (in.senha != in.confirmacao) {
                EdtSenha->clear();
                EdtConfirme->clear();
            }
            EdtSenha->setFocus();
        }
        return false;
    }
    m_state = State::Browse;
    m_editKey.clear();
    // The list is reloaded and positioned on the name Users holds in vUSAlterado after saving.
    reloadAndLocate({{QStringLiteral("nome"), m_users.vUSAlterado}});
    showList();
    return true;
}

bool TFrmDirUS::Excluir() {
    // One message covers no table, an empty table and no selected row.
    if (!Tabela() || Tabela()->isEmpty() || currentRow() < 0) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Usuários"), QStringLiteral("Não há usuários para excluir."));
        return false;
    }
    const QString nome = currentRecord().value(QStringLiteral("nome")).toString().trimmed();
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Excluir usuário selecionado?"))) return false;
    const UserResult r = m_users.remove(nome);
    if (!r.ok) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
        return false;
    }
    Tabela()->reload();
    listReloaded();
    // After deletion the first row is selected, or none when the list became empty.
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
    return true;
}

}  // namespace zc::shell
