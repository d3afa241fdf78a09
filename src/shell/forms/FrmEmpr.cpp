/*
 * Shows the parameters dialog in one of two modes: company parameters (tables empresa and
 * contador, for the session's branch) or machine parameters (table cfg). Every field is made by
 * add, which keys the widget as "table.column" in m_fields and records its Kind in m_kinds. load,
 * collect and typedSecrets walk these two maps to turn stored values into widget states and back,
 * so a field made by add is loaded and saved with no further code. Pages are tabs with one or two
 * form columns, built on first use by page and secondColumn. Password fields are never filled:
 * only newly typed ones go to the save, separately from the collected rows.
 */
#include "shell/forms/FrmEmpr.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include "shell/Edition.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::shell {

namespace {
// States offered by both UF combos (the main address and the delivery address), each preceded by
// an empty choice.
const QStringList kUFs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
// Placeholder of a password field whose column is stored; the field itself stays empty.
const QString kStored = QStringLiteral("(senha gravada - digite para trocar)");
const QString kImageFilter =
    QStringLiteral("Imagens *.bmp *.gif *.jpeg *.ico *.wmf (*.bmp *.gif *.jpeg *.jpg *.ico *.wmf *.png)");
// Dynamic property that holds a choice's stored code on radio buttons and on FlagText check boxes.
const char* const kChoiceValue = "zcChoice";

// Whether a stored value is a choice's code; Boolean choices compare as flags (0/1 or true/false).
bool sameEmprChoice(const QVariant& stored, const QVariant& choice) {
    // A null choice matches a null or blank stored value, so an empty choice selects rows with
    // nothing stored.
    if (choice.isNull()) return stored.isNull() || stored.toString().trimmed().isEmpty();
    if (stored.isNull()) return false;
    // Boolean choices accept 1/0 or "true" in any case: stored "1" or "TRUE" matches true, stored
    // "0" or "F" matches false.
    if (choice.typeId() == QMetaType::Bool)
        return choice.toBool() == (stored.toInt() != 0 || stored.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    // Only the stored side is trimmed: stored "E " matches the choice "E".
    return choice.toString() == stored.toString().trimmed();
}

// A radio group whose buttons carry the stored codes.
class EmprRadioGroup : public QGroupBox {
public:
    // The button group is owned by the box and is exclusive by default; being no widget, it does
    // not lay out its buttons, hence the separate layout.
    EmprRadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), m_group(new QButtonGroup(this)) {
        new QHBoxLayout(this);
    }
    void addChoice(const QString& text, const QVariant& value) {
        auto* b = new QRadioButton(text, this);
        b->setProperty(kChoiceValue, value);
        m_group->addButton(b);
        layout()->addWidget(b);
    }
    QVariant value() const {
        // No checked button yields a null QVariant, which collect saves as the column's value.
        QAbstractButton* b = m_group->checkedButton();
        return b ? b->property(kChoiceValue) : QVariant();
    }
    // A value that is no choice (nothing stored yet) leaves every button off, so saving keeps it empty.
    void setValue(const QVariant& v) {
        // The first button whose code matches is checked, and exclusivity clears the rest.
        const QList<QAbstractButton*> buttons = m_group->buttons();
        for (QAbstractButton* b : buttons)
            if (sameEmprChoice(v, b->property(kChoiceValue))) {
                b->setChecked(true);
                return;
            }
        // An exclusive group will not let its checked button go off, so exclusivity is turned off
        // while every button is cleared and then restored.
        m_group->setExclusive(false);
        for (QAbstractButton* b : buttons) b->setChecked(false);
        m_group->setExclusive(true);
    }

private:
    QButtonGroup* m_group;
};

const QLocale& ptBR() {
    // Built once on first call; Brazilian Portuguese, so money uses a comma for decimals in the
    // validator and in load.
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}
}  // namespace

// The branch is fixed from the session when the dialog is built; load and the ambient label both
// use it.
TFrmEmpr::TFrmEmpr(core::AppContext& ctx, Mode mode, ParameterHooks& hooks, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_hooks(hooks), m_params(ctx), m_filial(ctx.session().vFilial) {
    setObjectName(QStringLiteral("FrmEmpr"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    auto* top = new QVBoxLayout(this);
    LblProcesso = new QLabel(mode == Mode::Empresa ? QStringLiteral("Parâmetros da Empresa") : QStringLiteral("Parâmetros da Máquina"), this);
    QFont f = LblProcesso->font();
    f.setBold(true);
    LblProcesso->setFont(f);
    top->addWidget(LblProcesso);
    PageControl = new QTabWidget(this);
    top->addWidget(PageControl, 1);
    // The file and colour pickers are held as functions; the click handlers return early when one
    // is empty and keep the field when it returns nothing.
    EscolherArquivo = [this](const QString& filter, const QString& dir) {
        return QFileDialog::getOpenFileName(this, QString(), dir, filter);
    };
    EscolherCor = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    // Pages and fields must exist before load, which only fills what is in m_fields.
    if (mode == Mode::Empresa) buildCompany();
    else buildMachine();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BtnConfirmar"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    // Loaded after the buttons so every field from buildCompany or buildMachine is in place.
    load();
    // Opens large enough for the pages' two columns of fields (a saved size of the last opening wins).
    const QRect avail = screen()->availableGeometry();
    // On a 1920x1080 work area this gives 1040x720; on 1280x720 the height is capped at 9/10 of
    // 720, giving 1040x648.
    resize(std::min(1040, avail.width() * 9 / 10), std::min(720, avail.height() * 9 / 10));
}

QWidget* TFrmEmpr::page(const QString& caption) {
    // Pages are cached by caption, so a second call returns the same first column; captions must
    // be unique.
    if (QWidget* p = m_pages.value(caption)) return p;
    // Columns side by side in a scroll area that scrolls only on a screen too small for the form.
    auto* scroll = new QScrollArea(PageControl);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    auto* columns = new QHBoxLayout(holder);
    auto* inner = new QWidget(holder);
    new QFormLayout(inner);
    // AlignTop keeps a short column at the top instead of spreading it over the page's height.
    columns->addWidget(inner, 1, Qt::AlignTop);
    scroll->setWidget(holder);
    PageControl->addTab(scroll, caption);
    // m_pages holds the first form column, not the scroll area, so tab() and secondColumn work
    // with the column.
    m_pages.insert(caption, inner);
    return inner;
}

// The holder is the first column's parent made by page; the second column is found there by object
// name, so it is created only once per page.
QWidget* TFrmEmpr::secondColumn(const QString& caption) {
    QWidget* first = page(caption);
    QWidget* holder = first->parentWidget();
    if (auto* second = holder->findChild<QWidget*>(QStringLiteral("SegundaColuna"), Qt::FindDirectChildrenOnly)) return second;
    auto* second = new QWidget(holder);
    second->setObjectName(QStringLiteral("SegundaColuna"));
    new QFormLayout(second);
    // The holder's layout is the QHBoxLayout page gave it, which makes the cast hold.
    static_cast<QHBoxLayout*>(holder->layout())->addWidget(second, 1, Qt::AlignTop);
    return second;
}

QWidget* TFrmEmpr::tab(const QString& caption) const { return m_pages.value(caption); }

// Matches tabs by their text; a caption with no tab gives false.
bool TFrmEmpr::tabVisible(const QString& caption) const {
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->tabText(i) == caption) return PageControl->isTabVisible(i);
    return false;
}

// Every tab with that caption follows; an unknown caption changes nothing.
void TFrmEmpr::setTabShown(const QString& caption, bool shown) {
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->tabText(i) == caption) PageControl->setTabVisible(i, shown);
}

void TFrmEmpr::setRowShown(const QString& key, bool shown) {
    // An unknown key changes nothing.
    QWidget* w = m_fields.value(key);
    if (!w) return;
    auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
    // Inside a form the whole row is hidden, label included; a widget placed elsewhere is hidden
    // alone.
    if (form && form->indexOf(w) >= 0) form->setRowVisible(w, shown);
    else w->setVisible(shown);
}

void TFrmEmpr::addSection(QWidget* p, const QString& title) {
    auto* l = new QLabel(title, p);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // The label spans the whole row as a section heading.
    static_cast<QFormLayout*>(p->layout())->addRow(l);
}

// The key is the field's "table.column"; controls are named by the column part, so
// "empresa.timbre" gives BtnImagem_timbre and Preview_timbre.
void TFrmEmpr::addPicture(QWidget* p, const QString& key) {
    auto* row = new QHBoxLayout;
    auto* pick = new QPushButton(QStringLiteral("..."), p);
    pick->setObjectName(QStringLiteral("BtnImagem_") + key.section(QLatin1Char('.'), 1));
    pick->setToolTip(QStringLiteral("Escolhe a imagem"));
    auto* pv = new QLabel(p);
    pv->setObjectName(QStringLiteral("Preview_") + key.section(QLatin1Char('.'), 1));
    // The preview has a fixed 160x60 size, which showPicture scales images into.
    pv->setFixedSize(160, 60);
    pv->setFrameShape(QFrame::StyledPanel);
    pv->setAlignment(Qt::AlignCenter);
    row->addWidget(pick);
    row->addWidget(pv);
    row->addStretch();
    static_cast<QFormLayout*>(p->layout())->addRow(QString(), row);
    // The preview shares the text field's key, so showPicture can find both; the text field is
    // made by add before each call.
    m_previews.insert(key, pv);
    connect(pick, &QPushButton::clicked, this, [this, key] { BtnImagemClick(key); });
}

QLineEdit* TFrmEmpr::secretField(const QString& key) const {
    // Null unless the key was added as Secret and its widget is a line edit.
    return m_kinds.value(key) == Kind::Secret ? qobject_cast<QLineEdit*>(m_fields.value(key)) : nullptr;
}

QWidget* TFrmEmpr::add(QWidget* p, const QString& table, const QString& column, const QString& label, Kind kind,
                       const QList<Choice>& choices) {
    // The key "table.column" is how load and collect tell which table a field belongs to.
    const QString key = table + QLatin1Char('.') + column;
    QWidget* w = nullptr;
    switch (kind) {
    case Kind::Check: w = new QCheckBox(label, p); break;
    case Kind::Combo: {
        auto* c = new QComboBox(p);
        // Choice values become item data, which load matches against stored values and collect
        // saves.
        for (const Choice& ch : choices) c->addItem(ch.text, ch.value);
        w = c;
        break;
    }
    case Kind::Secret: {
        auto* e = new QLineEdit(p);
        e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    case Kind::FlagText: w = new QCheckBox(label, p); break;
    case Kind::Radio: {
        auto* g = new EmprRadioGroup(label, p);
        for (const Choice& ch : choices) g->addChoice(ch.text, ch.value);
        w = g;
        break;
    }
    case Kind::Number: {
        auto* e = new QLineEdit(p);
        // Whole numbers from 0 to 999999.
        e->setValidator(new QIntValidator(0, 999999, e));
        w = e;
        break;
    }
    case Kind::Money: {
        auto* e = new QLineEdit(p);
        // Up to 999999999 with two decimals in plain notation, with Brazilian separators, e.g.
        // "1234,56".
        auto* v = new QDoubleValidator(0, 999999999.0, 2, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(ptBR());
        e->setValidator(v);
        w = e;
        break;
    }
    case Kind::Date: {
        auto* d = new QDateEdit(p);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        w = d;
        break;
    }
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(p);
        m->setMaximumHeight(80);
        w = m;
        break;
    }
    // Kind::Text and any other kind get a plain line edit, loaded and saved as trimmed text.
    default: w = new QLineEdit(p); break;
    }
    // A FlagText box writes its first choice's value when checked and an empty string when not:
    // "descnf" writes "%" or "".
    if (kind == Kind::FlagText) w->setProperty(kChoiceValue, choices.isEmpty() ? QVariant() : choices.first().value);
    // The object name equals the key, so a field can be found by "table.column" with findChild.
    w->setObjectName(key);
    // A second add with the same key replaces the map entry, leaving the first widget out of load
    // and save.
    m_fields.insert(key, w);
    m_kinds.insert(key, kind);
    auto* form = static_cast<QFormLayout*>(p->layout());
    // Check boxes and radio groups carry their own caption, so their form row has no label.
    if (kind == Kind::Check || kind == Kind::FlagText || kind == Kind::Radio) form->addRow(QString(), w);
    else form->addRow(label, w);
    return w;
}

void TFrmEmpr::buildCompany() {
    const QString e = QStringLiteral("empresa");
    QWidget* cad = page(QStringLiteral("Cadastro"));
    add(cad, e, "filial", "Filial", Kind::Text);
    add(cad, e, "nome", "Nome", Kind::Text);
    add(cad, e, "razsocial", "Raz.Social", Kind::Text);
    add(cad, e, "contato", "Contato", Kind::Text);
    add(cad, e, "cgc", "CNPJ", Kind::Text);
    add(cad, e, "inscr", "IE", Kind::Text);
    add(cad, e, "cnae", "CNAE", Kind::Text);
    add(cad, e, "im", "IM", Kind::Text);
    add(cad, e, "suframa", "SUFRAMA", Kind::Text);
    // The empty first choice has null data, which load selects when nothing is stored.
    add(cad, e, "crt", "CRT", Kind::Combo,
        {{"", QVariant()}, {"Simples Nacional", 1}, {"Simples Nacional - Excesso de sublimite da receita bruta", 2},
         {"Regime Normal (Lucro Real ou Presumido)", 3}, {"Simples Nacional - MEI", 4}});
    add(cad, e, "endereco", "Endereço", Kind::Text);
    add(cad, e, "num", "Número", Kind::Text);
    add(cad, e, "complemento", "Complemento", Kind::Text);
    add(cad, e, "bairro", "Bairro", Kind::Text);
    add(cad, e, "cep", "CEP", Kind::Text);
    QList<Choice> ufs{{QString(), QString()}};
    for (const QString& uf : kUFs) ufs.append({uf, uf});
    auto* uf = static_cast<QComboBox*>(add(cad, e, "estado", "UF", Kind::Combo, ufs));
    // The city combo starts empty; fillCities fills it from the chosen state during load and on a
    // new state choice.
    add(cad, e, "codmun", "Cidade", Kind::Combo);
    // activated fires only for a user choice, so load's own selection does not refill cities or
    // show the message.
    connect(uf, &QComboBox::activated, this, [this, uf] {
        const QString chosen = uf->currentData().toString();
        fillCities(chosen);
        // A non-empty state with no cities is refused: the combo goes back to the blank choice.
        if (!chosen.isEmpty() && m_params.municipios(chosen).isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."));
            uf->setCurrentIndex(0);
            uf->setFocus();
        }
    });
    add(cad, e, "telres", "Telefone :", Kind::Text);
    add(cad, e, "telcom", "Telefone 2:", Kind::Text);
    add(cad, e, "fax", "Fax", Kind::Text);
    // Unlike activated, currentIndexChanged also fires while load sets the state, so the NFC-e
    // contingency follows the stored state too.
    connect(uf, &QComboBox::currentIndexChanged, this, [this] { updateContingencia(); });

    cad = secondColumn(QStringLiteral("Cadastro"));
    addSection(cad, QStringLiteral("Local de Entrega (Preencher somente de for diferente do cadastro):"));
    add(cad, e, "ende", "Endereço", Kind::Text);
    add(cad, e, "nume", "Número", Kind::Text);
    add(cad, e, "comple", "Complemento", Kind::Text);
    add(cad, e, "bairroe", "Bairro", Kind::Text);
    add(cad, e, "cepe", "CEP", Kind::Text);
    add(cad, e, "cide", "Cidade", Kind::Text);
    // The delivery UF reuses the state list but has no city combo tied to it.
    add(cad, e, "ufe", "UF", Kind::Combo, ufs);
    add(cad, e, "contatoe", "Contato", Kind::Text);
    add(cad, e, "tele", "Telefone", Kind::Text);
    QList<Choice> matrizes{{QString(), QString()}};
    // Head offices show "code;name" and store the code.
    for (const CodeName& m : m_params.matrizes()) matrizes.append({m.codigo + QLatin1Char(';') + m.nome, m.codigo});
    addSection(cad, QStringLiteral("Matriz (preencher somente se for filial)"));
    add(cad, e, "ematriz", "Matriz", Kind::Combo, matrizes);

    // Edition and switches are read here only to pick the rows and tabs hidden at the end of this
    // method.
    const Edition ed(m_ctx.session().vSfw);
    const SystemSwitches sw = SystemSwitches::load(m_ctx.db());
    QWidget* esc = page(QStringLiteral("Escolar"));
    QList<Choice> escolas{{QString(), QString()}};
    // Schools show only the name and store the code.
    for (const CodeName& c : m_params.escolas()) escolas.append({c.nome, c.codigo});
    add(esc, e, "instituicao", "Instituição", Kind::Combo, escolas);
    add(esc, e, "dt_escolar", "Data Inicial das vendas", Kind::Date);
    add(esc, e, "cadcfcompleto", "Obrigatório cadastrar todos os dados do Cliente", Kind::Check);
    add(esc, e, "gravar_sair_atorc", "Gravar e Sair após transformar Orçamento em Pedido", Kind::Check);
    add(esc, e, "usar_leitorcb", "Obrigatório uso de Leitor de Código de Barras", Kind::Check);
    add(esc, e, "offline", "Emitir Doctos Fiscais Off-Line", Kind::Check);
    add(esc, e, "encomenda", "Gravar pedidos como encomenda, sem entrega", Kind::Check);

    QWidget* site = page(QStringLiteral("Site"));
    // Boolean codes are matched against stored 1/0 or true/false by sameEmprChoice.
    add(site, e, "autobrig", "Transformar Orçamento em Pedido", Kind::Radio,
        {{"Somente após autorização/recebimento", true}, {"Independemente de autorização", false}});
    add(site, e, "vlbolsite", "Valor do Boleto:", Kind::Money);

    QWidget* mail = page(QStringLiteral("Email/Ftp"));
    add(mail, e, "userid", "Usuário", Kind::Text);
    add(mail, e, "servidor", "Servidor SMTP", Kind::Text);
    // Secret fields are skipped by collect; typedSecrets passes them only when something was
    // typed.
    add(mail, e, "senha", "Senha", Kind::Secret);
    add(mail, e, "ssl", "Usar SSL/TLS", Kind::Check);
    add(mail, e, "portasmtp", "Porta SMTP", Kind::Number);
    add(mail, e, "email", "Email", Kind::Text);
    add(mail, e, "site", "Site", Kind::Text);
    mail = secondColumn(QStringLiteral("Email/Ftp"));
    add(mail, e, "userftp", "Usuário FTP", Kind::Text);
    add(mail, e, "ftp", "FTP", Kind::Text);
    add(mail, e, "senhaftp", "Senha FTP", Kind::Secret);
    add(mail, e, "dirftp", "Diretório FTP", Kind::Text);
    add(mail, e, "ftppassivo", "Ftp Passivo", Kind::Check);
    add(mail, e, "userftp_site", "Usuário FTP parceiro", Kind::Text);
    add(mail, e, "ftp_site", "FTP parceiro", Kind::Text);
    add(mail, e, "senhaftp_site", "Senha FTP parceiro", Kind::Secret);
    add(mail, e, "dirftp_site", "Diretório FTP parceiro", Kind::Text);
    add(mail, e, "ftppassivo_site", "Ftp Passivo (parceiro)", Kind::Check);
    add(mail, e, "ftp_log", "Logística", Kind::Combo,
        {{"", QString()}, {"LOGGI", "LOGGI"}, {"Ferrolda", "Ferrolda"}, {"Lumbrat", "Lumbrat"}});
    add(mail, e, "dir_log", "Diretório logística", Kind::Text);
    add(mail, e, "porta_log", "Porta logística", Kind::Number);

    QWidget* timbre = page(QStringLiteral("Timbre"));
    add(timbre, e, "ltimbre1", "Linha 1", Kind::Text);
    add(timbre, e, "ltimbre2", "Linha 2", Kind::Text);
    add(timbre, e, "ltimbre3", "Linha 3", Kind::Text);
    add(timbre, e, "timbre", "Timbre (relatórios)", Kind::Text);
    // The picture row goes right under its file name field, which must already be in m_fields for
    // showPicture.
    addPicture(timbre, QStringLiteral("empresa.timbre"));
    add(timbre, e, "timbreweb", "Timbre (e-mail)", Kind::Text);
    addPicture(timbre, QStringLiteral("empresa.timbreweb"));
    auto* upload = new QPushButton(QStringLiteral("Enviar timbre de e-mail"), timbre);
    upload->setObjectName(QStringLiteral("BtnUploadTimbre"));
    // Without an FTP hook the button stays off; the handler checks the hook again.
    upload->setEnabled(m_hooks.ftp != nullptr);
    static_cast<QFormLayout*>(timbre->layout())->addRow(QString(), upload);
    connect(upload, &QPushButton::clicked, this, [this] { BtnUploadTimbreClick(); });

    QWidget* geral = page(QStringLiteral("Geral"));
    add(geral, e, "ordemped", "Ordem dos ítens nos pedidos", Kind::Radio, {{"Entrada", "E"}, {"Autor", "A"}, {"Título", "T"}});
    add(geral, e, "pedff", "Pedido ao fornecedor", Kind::Radio,
        {{"Mostrar Qtde, Desconto e Preço", "V"}, {"Mostrar somente Quantidade", "Q"}});
    add(geral, e, "shortnped", "Mostrar nome curto da Editora na tela de pedidos", Kind::Check);
    // Boolean codes: Avisar stores false, Bloquear stores true.
    add(geral, e, "bloqatraso", "Clientes em Atraso", Kind::Radio, {{"Avisar", false}, {"Bloquear", true}});
    add(geral, e, "tolatraso", "Tolerância (Dias):", Kind::Number);
    add(geral, e, "descricaoped", "Conteúdo descrição", Kind::Radio, {{"Autor/Título/Edição", "A"}, {"Título/Edição", "T"}});
    add(geral, e, "mostrarcsg", "Mostrar Consignação na Pesquisa", Kind::Check);
    add(geral, e, "bloqndisp", "Bloquear produtos não disponíveis em estoque", Kind::Check);
    add(geral, e, "impbolvd", "Imprimir boletos após venda", Kind::Check);
    add(geral, e, "sodisp", "Mostrar somente Disponível sem Reserva", Kind::Check);
    add(geral, e, "impetiqvd", "Imprimir rótulo/etiqueta após venda", Kind::Check);
    geral = secondColumn(QStringLiteral("Geral"));
    addSection(geral, QStringLiteral("Varejo"));
    // Percent fields use the Money kind and so accept two decimals.
    add(geral, e, "descmax", "Desconto máximo (%)", Kind::Money);
    add(geral, e, "parcmax", "Máximo de parcelas", Kind::Number);
    add(geral, e, "parcmin", "Valor mínimo da parcela", Kind::Money);
    add(geral, e, "altprlista", "Permitir alteração do preço de lista nos pedidos", Kind::Check);
    add(geral, e, "pedirsinal", "Pedir sinal em Orçamentos", Kind::Check);
    add(geral, e, "sinalobrig", "Fazer pedido somente com pagamento de sinal", Kind::Check);
    add(geral, e, "impxml", "Conferência obrigatória de arquivos XML", Kind::Check);
    add(geral, e, "altprdevff", "Permitir alterar preço original em NF Dev Fornecedor", Kind::Check);
    add(geral, e, "fatconf", "Faturar somente pedidos conferidos", Kind::Check);
    add(geral, e, "transf_orc_ped", "Transformar Orçamento em Pedido ao Gravar", Kind::Check);
    add(geral, e, "exped_online", "Faturar Vendas On-Line na Separação", Kind::Check);

    QWidget* danfe = page(QStringLiteral("DANFE"));
    add(danfe, e, "nfcod", "Cod. Produto:", Kind::Radio, {{"ISBN", "ISBN"}, {"Cód", "Cód"}});
    add(danfe, e, "vlnf", "Valores", Kind::Radio,
        {{"Mostrar Preço de Lista, Desconto e Preço de Venda", "L"}, {"Mostrar somente Preço de Venda", "V"}});
    addSection(danfe, QStringLiteral("Dados adicionais"));
    add(danfe, e, "vendedor", "Vendedor", Kind::Check);
    add(danfe, e, "cliente", "Cliente", Kind::Check);
    add(danfe, e, "nped", "Nro. pedido", Kind::Check);
    add(danfe, e, "lentrega", "Local de Entrega", Kind::Check);
    add(danfe, e, "frmpgto", "Forma de Pagto", Kind::Radio, {{"Não Mostrar", "N"}, {"Resumido", "R"}, {"Detalhado", "D"}});
    danfe = secondColumn(QStringLiteral("DANFE"));
    add(danfe, e, "obsfixanf", "Observação fixa", Kind::Memo);
    add(danfe, e, "infdp", "Acrescentar informações de Depósito Fechado nas operações de saída", Kind::Check);
    add(danfe, e, "shortnnf", "Mostrar Editora na descrição do produto", Kind::Check);
    add(danfe, e, "calcpesonf", "Calcular peso líquido da Nota", Kind::Check);
    add(danfe, e, "prvdicms", "Não mostrar DESCONTO para produtos que tenham ICMS ou IPI", Kind::Check);
    add(danfe, e, "padrao_descricao_nfe", "Layout da Descrição:", Kind::Combo,
        {{"Descrição Padrão conforme configuração", 0}, {"Layout Tribunal de Justiça de Brasília", 1}});
    add(danfe, e, "decimaisprunitdanfe", "Decimais do preço unitário", Kind::Number);
    // FlagText: only the first choice matters, as the code written when checked.
    add(danfe, e, "descnf", "Incluir símbolo % no campo Desconto", Kind::FlagText, {{"%", "%"}, {"", ""}});
    add(danfe, e, "nfe_br_dp", "Mudar Tipo  BOLETO para Duplicata", Kind::Check);
    add(danfe, e, "email_nfe", "Incluir Email do Destinatário", Kind::Check);

    QWidget* nfe = page(QStringLiteral("NFe/NFCe"));
    add(nfe, e, "nfe", "Utiliza NFe/NFCe", Kind::Check);
    add(nfe, e, "contingencia", "Operação NFe", Kind::Combo, {{"Normal", 0}, {"Contingência SVC", 1}});
    add(nfe, e, "dirnfe", "Diretório", Kind::Text);
    add(nfe, e, "timbrenfe", "Logo do DANFE", Kind::Text);
    addPicture(nfe, QStringLiteral("empresa.timbrenfe"));
    add(nfe, e, "mod_danfe", "Modelo DANFE NFe", Kind::Combo, {{"1 - Obs na última página", 0}, {"2 - Obs na primeira página", 1}});
    add(nfe, e, "cont_nfce", "Operação NFCe (Exceto SP)", Kind::Combo, {{"Normal (On Line)", 0}, {"Contingência Off Line", 2}});
    add(nfe, e, "obsfixanfce", "Observação fixa NFC-e", Kind::Memo);
    add(nfe, e, "danfe_simplificado", "Usar DANFE Simplificado", Kind::Check);
    add(nfe, e, "vlnfe_simplif", "Mostrar Valor NFe Simplificada", Kind::Check);
    // Set once at construction for the session's branch; load does not refresh it.
    LblAmbiente = new QLabel(m_params.ambienteLabel(m_filial), nfe);
    LblAmbiente->setObjectName(QStringLiteral("LblAmbiente"));
    static_cast<QFormLayout*>(nfe->layout())->addRow(QString(), LblAmbiente);

    // Built here, so the Selos tab sits between NFe/NFCe and Contador.
    buildSelos();

    // Contador fields use their own table prefix; load reads them from the company load's contador
    // row.
    const QString c = QStringLiteral("contador");
    QWidget* ctd = page(QStringLiteral("Contador"));
    add(ctd, c, "nome", "Nome", Kind::Text);
    add(ctd, c, "cgc", "CNPJ", Kind::Text);
    add(ctd, c, "cpf", "CPF", Kind::Text);
    add(ctd, c, "crc", "CRC", Kind::Text);
    add(ctd, c, "email", "Email", Kind::Text);
    add(ctd, c, "telcom", "Telefone", Kind::Text);
    add(ctd, c, "autxml", "Autorizar download de XML das Notas fiscal na SEFAZ", Kind::Check);

    // What the edition and the system switches offer.
    setTabShown(QStringLiteral("Escolar"), sw.escola());
    // Hidden rows and tabs still hold fields in m_fields, so they are loaded and saved like
    // visible ones.
    setRowShown(QStringLiteral("empresa.dt_escolar"), !ed.is("Kebrun"));
    // These three Geral rows show only for this one edition.
    for (const char* col : {"empresa.fatconf", "empresa.transf_orc_ped", "empresa.exped_online"})
        setRowShown(QString::fromLatin1(col), ed.is("Tamblor"));
    setTabShown(QStringLiteral("Selos"), !ed.isAnyOf({"Zyrt", "Morvik"}));
}

void TFrmEmpr::updateContingencia() {
    // The NFC-e contingency choice is fixed in São Paulo.
    auto* uf = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("empresa.estado")));
    // A no-op when either field is missing, as in machine mode; disabling leaves the value, which
    // collect still saves.
    if (QWidget* cont = m_fields.value(QStringLiteral("empresa.cont_nfce")); cont && uf)
        cont->setEnabled(uf->currentData().toString() != QLatin1String("SP"));
}

void TFrmEmpr::buildMachine() {
    // Every machine field belongs to table cfg.
    const QString t = QStringLiteral("cfg");
    QWidget* conf = page(QStringLiteral("Configuração"));
    add(conf, t, "ncaixa", "Nr. Caixa", Kind::Text);
    add(conf, t, "modimp", "Modelo impressão pedidos", Kind::Combo,
        {{"Matricial (Texto)", "Matricial (Texto)"}, {"Deskjet/Laser", "Deskjet/Laser"}, {"Mini Impressora", "Mini Impressora"},
         {"Térmica/Cupom", "Térmica/Cupom"}});
    add(conf, t, "impped", "Impressora pedidos", Kind::Text);
    add(conf, t, "mini_impped", "Mini impressora", Kind::Combo,
        {{"", QString()}, {"Bematech", "Bematech"}, {"Daruma", "Daruma"}, {"Diebold", "Diebold"}, {"Elgin", "Elgin"}, {"Epson", "Epson"}});
    add(conf, t, "impetiq", "Impressora etiquetas", Kind::Text);
    add(conf, t, "modetiq", "Modelo etiquetas", Kind::Text);
    add(conf, t, "imprnf", "Impressora NF", Kind::Text);
    // The certificate is kept as a file path, picked with the button below or typed.
    add(conf, t, "certificadodigital", "Arquivo PFX", Kind::Text);
    // No certificate store here: the certificate is always a PKCS#12 file.
    auto* pfx = new QPushButton(QStringLiteral("..."), conf);
    pfx->setObjectName(QStringLiteral("BtnCertificado"));
    pfx->setToolTip(QStringLiteral("Escolhe o arquivo PFX do certificado"));
    static_cast<QFormLayout*>(conf->layout())->addRow(QString(), pfx);
    connect(pfx, &QPushButton::clicked, this, [this] { BtnCertificadoClick(); });
    // BtnInfoCertificadoClick uses the typed password or, when empty, the stored one.
    add(conf, t, "senha_cert", "Senha do certificado", Kind::Secret);
    auto* info = new QPushButton(QStringLiteral("Info"), conf);
    info->setObjectName(QStringLiteral("BtnInfoCertificado"));
    static_cast<QFormLayout*>(conf->layout())->addRow(QString(), info);
    connect(info, &QPushButton::clicked, this, [this] { BtnInfoCertificadoClick(); });
    add(conf, t, "snfisc", "Série NFe", Kind::Text);
    conf = secondColumn(QStringLiteral("Configuração"));
    // Stored codes: an empty string for none, "CE" for SAT and "NC" for NFC-e.
    add(conf, t, "tpnfconsumidor", "Venda consumidor", Kind::Combo, {{"Nenhum", QString()}, {"SAT", "CE"}, {"NFC-e", "NC"}});
    add(conf, t, "serienfce", "Série NFC-e", Kind::Text);
    add(conf, t, "seriesat", "Série SAT", Kind::Text);
    add(conf, t, "idcsc", "Id CSC", Kind::Text);
    add(conf, t, "csc", "CSC", Kind::Secret);
    // Not in m_fields, so load and collect ignore it: load picks its index from other cfg values
    // and the save receives its text as modeloConsumidor.
    CbxModeloConsumidor = new QComboBox(conf);
    CbxModeloConsumidor->setObjectName(QStringLiteral("CbxModeloConsumidor"));
    CbxModeloConsumidor->addItems({QStringLiteral("Cupom - Impr Windows"), QStringLiteral("Cupom - Impr Direta"), QStringLiteral("A4 - Deskjet/Laser")});
    static_cast<QFormLayout*>(conf->layout())->addRow(QStringLiteral("Modelo"), CbxModeloConsumidor);
    add(conf, t, "imprconsumidor", "Impressora consumidor", Kind::Text);
    add(conf, t, "mcupom", "Impressora direta", Kind::Combo,
        {{"", QString()}, {"Bematech", "Bematech"}, {"Daruma", "Daruma"}, {"Diebold", "Diebold"}, {"Elgin", "Elgin"}, {"Epson", "Epson"}});
    add(conf, t, "portac", "Porta", Kind::Text);

    QWidget* tela = page(QStringLiteral("Tela Principal"));
    add(tela, t, "ifundo", "Imagem de fundo", Kind::Text);
    addPicture(tela, QStringLiteral("cfg.ifundo"));
    // Holds the colour name that BtnCorClick writes, such as "#336699".
    add(tela, t, "cfundo", "Cor de fundo", Kind::Text);
    auto* cor = new QPushButton(QStringLiteral("Cor..."), tela);
    cor->setObjectName(QStringLiteral("BtnCor"));
    static_cast<QFormLayout*>(tela->layout())->addRow(QString(), cor);
    connect(cor, &QPushButton::clicked, this, [this] { BtnCorClick(); });
    // tipoMenu and estiloMenu read these combos' data back as integers.
    add(tela, t, "tipo_menu", "Tipo do Menu", Kind::Combo, {{"Novo (versão 4)", 0}, {"Antigo (até 3.09)", 1}});
    add(tela, t, "estilo_menu", "Estilo do Menu", Kind::Combo, {{"Lunar", 0}, {"Prata", 1}, {"Obsidiana", 2}});
    // textoBtn reads this Boolean back.
    add(tela, t, "textobtn", "Rótulos dos botões", Kind::Combo, {{"Mostrar", true}, {"Ocultar", false}});
}

void TFrmEmpr::fillCities(const QString& uf) {
    // Missing in machine mode, where the call does nothing.
    auto* city = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("empresa.codmun")));
    if (!city) return;
    // Clearing drops the shown city; load refills before its field loop so the stored city code
    // can then be matched.
    city->clear();
    // Items show the city name and carry its code, which is what gets saved.
    for (const auto& [cod, nome] : m_params.municipios(uf)) city->addItem(nome, cod);
}

void TFrmEmpr::load() {
    RowValues values;
    QString table;
    if (m_mode == Mode::Empresa) {
        const CompanyParams p = m_params.loadCompany(m_filial);
        values = p.empresa;
        // Names of the columns that hold a stored password; only placeholders are set from it.
        m_storedSecrets = p.storedSecrets;
        table = QStringLiteral("empresa");
        // The branch code is typed only while the row is new.
        if (auto* f = qobject_cast<QLineEdit*>(m_fields.value(QStringLiteral("empresa.filial")))) f->setReadOnly(!p.isNew);
        // Cities for the stored state must exist before the field loop selects the stored city.
        fillCities(values.value(QStringLiteral("estado")).toString().trimmed());
        // Contador values get a "contador:" prefix because both tables have columns such as nome,
        // cgc, email and telcom.
        for (auto it = p.contador.cbegin(); it != p.contador.cend(); ++it) values.insert(QStringLiteral("contador:") + it.key(), it.value());
    } else {
        const MachineParams p = m_params.loadMachine();
        values = p.cfg;
        m_storedSecrets = p.storedSecrets;
        table = QStringLiteral("cfg");
        // Direct printing when mcupom is set (index 1), Windows receipt printer when
        // miniimpconsumidor is true (index 0), otherwise A4 (index 2).
        if (!values.value(QStringLiteral("mcupom")).toString().trimmed().isEmpty()) CbxModeloConsumidor->setCurrentIndex(1);
        else if (values.value(QStringLiteral("miniimpconsumidor")).toBool()) CbxModeloConsumidor->setCurrentIndex(0);
        else CbxModeloConsumidor->setCurrentIndex(2);
    }
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString tbl = it.key().section(QLatin1Char('.'), 0, 0);
        const QString col = it.key().section(QLatin1Char('.'), 1);
        // Fields of the other table read a null value; in machine mode every field is cfg.
        const QVariant v = tbl == QLatin1String("contador") ? values.value(QStringLiteral("contador:") + col)
                                                            : (tbl == table ? values.value(col) : QVariant());
        switch (m_kinds.value(it.key())) {
        // Stored true, a non-zero number or the string "1" checks the box.
        case Kind::Check: static_cast<QCheckBox*>(it.value())->setChecked(v.toBool() || v.toString() == QLatin1String("1")); break;
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(it.value());
            int i = -1;
            for (int k = 0; k < c->count(); ++k) {
                const QVariant d = c->itemData(k);
                // Same rule as sameEmprChoice, but here "true" is case-sensitive and a blank
                // stored string does not count as null.
                const bool same = d.typeId() == QMetaType::Bool ? !v.isNull() && d.toBool() == (v.toInt() != 0 || v.toString() == QLatin1String("true"))
                                                                 : !v.isNull() && d.toString() == v.toString().trimmed();
                // Null item data matches a null stored value, e.g. a null CRT picks the empty
                // first item.
                if ((d.isNull() && v.isNull()) || same) { i = k; break; }
            }
            // No match falls back to the first item: a stored UF "XX" shows the blank choice, and
            // that blank is what collect saves.
            c->setCurrentIndex(i < 0 ? 0 : i);
            break;
        }
        case Kind::Radio: static_cast<EmprRadioGroup*>(it.value())->setValue(v); break;
        case Kind::FlagText:
            // Checked only when the trimmed stored text equals the box's code, e.g. "%" for
            // descnf.
            static_cast<QCheckBox*>(it.value())->setChecked(!v.isNull() && v.toString().trimmed() == it.value()->property(kChoiceValue).toString());
            break;
        case Kind::Money:
            // Shown in Brazilian format: stored 12.5 becomes "12,50"; null or empty shows nothing.
            static_cast<QLineEdit*>(it.value())->setText(v.isNull() || v.toString().isEmpty() ? QString() : ptBR().toString(v.toDouble(), 'f', 2));
            break;
        // An invalid or missing date shows today's date from the context clock, which is then
        // saved unless changed.
        case Kind::Date: static_cast<QDateEdit*>(it.value())->setDate(v.toDate().isValid() ? v.toDate() : m_ctx.clock().pegaData()); break;
        case Kind::Memo: static_cast<QPlainTextEdit*>(it.value())->setPlainText(v.toString()); break;
        case Kind::Secret: {
            // Never filled: only says whether something is stored.
            auto* e = static_cast<QLineEdit*>(it.value());
            e->clear();
            // The placeholder tells whether a password is stored; an empty field saves nothing for
            // it.
            e->setPlaceholderText(m_storedSecrets.contains(col) ? kStored : QString());
            break;
        }
        default: static_cast<QLineEdit*>(it.value())->setText(v.toString().trimmed()); break;
        }
    }
    // A stored picture that no longer loads loses its file name.
    for (auto it = m_previews.cbegin(); it != m_previews.cend(); ++it) {
        auto* e = qobject_cast<QLineEdit*>(m_fields.value(it.key()));
        // Fields with no file name leave their preview as it is.
        if (e && !e->text().isEmpty()) showPicture(it.key(), e->text());
    }
    // Only company mode has the contingency field and the seals grid.
    if (m_mode == Mode::Empresa) {
        updateContingencia();
        reloadSelos();
    }
}

RowValues TFrmEmpr::collect(const QString& table) const {
    RowValues out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Only fields of the asked table; the key's first part is the table.
        if (it.key().section(QLatin1Char('.'), 0, 0) != table) continue;
        const QString col = it.key().section(QLatin1Char('.'), 1);
        switch (m_kinds.value(it.key())) {
        case Kind::Secret: break;
        // Check boxes save a Boolean, whatever form the value had when loaded.
        case Kind::Check: out.insert(col, static_cast<QCheckBox*>(it.value())->isChecked()); break;
        // The blank combo item saves its null data.
        case Kind::Combo: out.insert(col, static_cast<QComboBox*>(it.value())->currentData()); break;
        case Kind::Radio: out.insert(col, static_cast<EmprRadioGroup*>(it.value())->value()); break;
        case Kind::FlagText:
            // Unchecked FlagText boxes save an empty string, not null.
            out.insert(col, static_cast<QCheckBox*>(it.value())->isChecked() ? it.value()->property(kChoiceValue).toString() : QString());
            break;
        case Kind::Date: out.insert(col, static_cast<QDateEdit*>(it.value())->date()); break;
        case Kind::Memo: out.insert(col, static_cast<QPlainTextEdit*>(it.value())->toPlainText()); break;
        // Text, Number and Money save their trimmed text as typed; money stays in the Brazilian
        // format the validator accepts, e.g. "12,50".
        default: out.insert(col, static_cast<QLineEdit*>(it.value())->text().trimmed()); break;
        }
    }
    return out;
}

QHash<QString, QString> TFrmEmpr::typedSecrets(const QString& table) const {
    QHash<QString, QString> out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        if (m_kinds.value(it.key()) == Kind::Secret && it.key().section(QLatin1Char('.'), 0, 0) == table) {
            const QString typed = static_cast<QLineEdit*>(it.value())->text();
            // Only fields with text are passed, keyed by column, so an empty field keeps whatever
            // password is stored.
            if (!typed.isEmpty()) out.insert(it.key().section(QLatin1Char('.'), 1), typed);
        }
    return out;
}

void TFrmEmpr::focusField(const QString& key) {
    QWidget* w = m_fields.value(key);
    if (!w) return;
    // Switches to the tab that contains the field before focusing it, since a widget on a hidden
    // page cannot show focus.
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i)->isAncestorOf(w)) PageControl->setCurrentIndex(i);
    w->setFocus();
}

bool TFrmEmpr::BtnConfirmarClick() {
    ParamResult r;
    if (m_mode == Mode::Empresa) {
        CompanySaveInput in;
        // empresa and contador rows are saved by the same call; typed passwords come only from
        // empresa.
        in.empresa = collect(QStringLiteral("empresa"));
        in.contador = collect(QStringLiteral("contador"));
        in.newSecrets = typedSecrets(QStringLiteral("empresa"));
        r = m_params.saveCompany(in);
        if (!r.ok) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), r.message);
            // r.field is a column name; an unknown or empty one finds no field and only the
            // message shows.
            focusField(QStringLiteral("empresa.") + r.field);
            return false;
        }
    } else {
        MachineSaveInput in;
        in.cfg = collect(QStringLiteral("cfg"));
        in.newSecrets = typedSecrets(QStringLiteral("cfg"));
        in.modeloConsumidor = CbxModeloConsumidor->currentText();
        r = m_params.saveMachine(in);
        if (!r.ok) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
            focusField(QStringLiteral("cfg.") + r.field);
            return false;
        }
    }
    // Cleared after a successful save so a later Cancel does not end the application.
    SemDadosEssenciais = false;
    accept();
    return true;
}

void TFrmEmpr::BtnCancelarClick() {
    reject();
    // Cancelling while essential data is missing ends the application's event loop with exit code
    // 1.
    if (SemDadosEssenciais) QApplication::exit(1);
}

void TFrmEmpr::BtnInfoCertificadoClick() {
    const QString file = static_cast<QLineEdit*>(m_fields.value(QStringLiteral("cfg.certificadodigital")))->text().trimmed();
    if (file.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o Certificado para configurar"));
        return;
    }
    // A newly typed password, or the stored one; neither is shown.
    QString senha = secretField(QStringLiteral("cfg.senha_cert"))->text();
    // An empty field means the stored password is fetched from the machine parameters.
    if (senha.isEmpty()) senha = m_params.machineSecret(QStringLiteral("senha_cert"));
    try {
        // Loading the certificate or asking the service status may throw; the catch below shows
        // the exception text.
        const CertificateInfo c = m_hooks.certificados->carregar(file, senha);
        QString reply;
        const bool ativo = m_hooks.statusNFe->StatusServicoNFe(QStringLiteral("NE"), &reply);
        // The message lists the certificate's data and whether the service answered as active.
        const QString text = QStringLiteral("Número de Série: ") + c.numeroSerie + QStringLiteral("\nVálido até: ") +
                             c.validade.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\nSubject Name: ") + c.subjectName +
                             QStringLiteral("\nRazão Social: ") + c.razaoSocial + QStringLiteral("\nCNPJ/CPF: ") + c.cnpj +
                             QStringLiteral("\nEmissor: ") + c.emissor + QStringLiteral("\nCertificadora: ") + c.certificadora +
                             QStringLiteral("\n\n") +
                             (ativo ? QStringLiteral("Status do Serviço: Ativo") : QStringLiteral("Status do Serviço: Inativo - Verificar configurações"));
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Certificado"), text);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
    }
}

void TFrmEmpr::BtnUploadTimbreClick() {
    if (!m_hooks.ftp) return;
    const QString file = static_cast<QLineEdit*>(m_fields.value(QStringLiteral("empresa.timbreweb")))->text().trimmed();
    // The message shown is whatever text uploadTimbreWeb returns for the upload.
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), m_params.uploadTimbreWeb(*m_hooks.ftp, file));
}

bool TFrmEmpr::showPicture(const QString& key, const QString& file) {
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(key));
    QLabel* pv = m_previews.value(key);
    if (!e || !pv) return false;
    QPixmap pm;
    // An empty or unreadable file clears both the file name and the preview and returns false.
    if (file.isEmpty() || !pm.load(file)) {
        e->clear();
        pv->clear();
        return false;
    }
    e->setText(file);
    // Scaled into the preview's fixed 160x60 area, keeping the image's proportions.
    pv->setPixmap(pm.scaled(pv->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void TFrmEmpr::BtnImagemClick(const QString& key) {
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(key));
    if (!e || !EscolherArquivo) return;
    // The dialog opens in the folder of the current file name.
    const QString file = EscolherArquivo(kImageFilter, QFileInfo(e->text()).absolutePath());
    if (file.isEmpty()) return;  // dialog cancelled: keep what was there
    showPicture(key, file);
}

void TFrmEmpr::BtnCorClick() {
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(QStringLiteral("cfg.cfundo")));
    if (!e || !EscolherCor) return;
    // The dialog starts from the colour in the field; Cancel returns an invalid colour and the
    // field is kept.
    const QColor c = EscolherCor(QColor::fromString(e->text().trimmed()));
    if (c.isValid()) e->setText(c.name());
}

void TFrmEmpr::BtnCertificadoClick() {
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(QStringLiteral("cfg.certificadodigital")));
    if (!e || !EscolherArquivo) return;
    // Accepts .pfx and .p12 files and opens in the session's base directory.
    const QString file = EscolherArquivo(QStringLiteral("Certificado (*.PFX *.pfx *.p12)"), m_ctx.session().DirBase);
    if (!file.isEmpty()) e->setText(file);
}

void TFrmEmpr::buildSelos() {
    QWidget* p = page(QStringLiteral("Selos"));
    auto* form = static_cast<QFormLayout*>(p->layout());
    auto* bar = new QHBoxLayout;
    // bar is captured by reference, so after it is reassigned below, later buttons go to the code
    // row instead of the top bar.
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, p);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so focusing one of these buttons does not make it take Enter.
        b->setAutoDefault(false);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button("BtnSeloIncluir", QStringLiteral("Incluir"), [this] { BtnSeloIncluirClick(); });
    button("BtnSeloAlterar", QStringLiteral("Alterar"), [this] { BtnSeloAlterarClick(); });
    button("BtnSeloExcluir", QStringLiteral("Excluir"), [this] { BtnSeloExcluirClick(); });
    bar->addStretch();
    form->addRow(bar);
    // Two read-only columns, code and name, with one whole row selectable at a time.
    GrdSelos = new QTableWidget(0, 2, p);
    GrdSelos->setObjectName(QStringLiteral("GrdSelos"));
    GrdSelos->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    GrdSelos->horizontalHeader()->setStretchLastSection(true);
    GrdSelos->verticalHeader()->hide();
    GrdSelos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdSelos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdSelos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(GrdSelos, &QTableWidget::cellDoubleClicked, this, [this] { BtnSeloAlterarClick(); });
    form->addRow(GrdSelos);
    LblSeloProcesso = new QLabel(p);
    LblSeloProcesso->setObjectName(QStringLiteral("LblSeloProcesso"));
    QFont f = LblSeloProcesso->font();
    f.setBold(true);
    LblSeloProcesso->setFont(f);
    form->addRow(LblSeloProcesso);
    auto* edit = new QHBoxLayout;
    EdtSelo = new QLineEdit(p);
    EdtSelo->setObjectName(QStringLiteral("EdtSelo"));
    // Codes have at most 6 characters.
    EdtSelo->setMaxLength(6);
    EdtSelo->setMaximumWidth(90);
    LblSeloNome = new QLabel(p);
    LblSeloNome->setObjectName(QStringLiteral("LblSeloNome"));
    edit->addWidget(EdtSelo);
    bar = edit;
    BtnSeloE = button("BtnSeloE", QStringLiteral("&E"), [this] { BtnSeloEClick(); });
    BtnSeloE->setToolTip(QStringLiteral("Escolhe a editora no cadastro de fornecedores"));
    edit->addWidget(LblSeloNome, 1);
    button("BtnSeloOk", QStringLiteral("&OK"), [this] { BtnSeloOkClick(); });
    button("BtnSeloSair", QStringLiteral("Sai&r"), [this] { BtnSeloSairClick(); });
    form->addRow(QStringLiteral("Código"), edit);
    // The name beside the code is looked up again on every change, including setText from Alterar
    // and from the supplier picker.
    connect(EdtSelo, &QLineEdit::textChanged, this, [this](const QString& t) { LblSeloNome->setText(m_params.nomeFornecedor(t)); });
    setSeloEditing(false);
}

void TFrmEmpr::reloadSelos() {
    if (!GrdSelos) return;
    // The grid is rebuilt from the stored seals; a current row already set is kept.
    const QList<Selo> selos = m_params.selos();
    GrdSelos->setRowCount(selos.size());
    for (int r = 0; r < selos.size(); ++r) {
        GrdSelos->setItem(r, 0, new QTableWidgetItem(selos[r].codigo));
        GrdSelos->setItem(r, 1, new QTableWidgetItem(selos[r].nome));
    }
    if (!selos.isEmpty() && GrdSelos->currentRow() < 0) GrdSelos->setCurrentCell(0, 0);
}

void TFrmEmpr::setSeloEditing(bool editing) {
    m_seloEditing = editing;
    EdtSelo->setEnabled(editing);
    // The supplier picker is offered only while editing and only with a suppliers hook.
    BtnSeloE->setEnabled(editing && m_hooks.fornecedores != nullptr);
    // OK and Sair are found by object name because they were made by the button helper without
    // keeping a pointer.
    for (const char* name : {"BtnSeloOk", "BtnSeloSair"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(editing);
    // The grid is disabled while editing so the row being changed cannot be switched.
    GrdSelos->setEnabled(!editing);
    if (!editing) {
        LblSeloProcesso->clear();
        EdtSelo->clear();
    }
}

void TFrmEmpr::BtnSeloIncluirClick() {
    // An empty original code tells saveSelo that this is an insert.
    m_seloOriginal.clear();
    setSeloEditing(true);
    LblSeloProcesso->setText(QStringLiteral("Selos/Editoras - Inclusão"));
    EdtSelo->clear();
    EdtSelo->setFocus();
}

void TFrmEmpr::BtnSeloAlterarClick() {
    const int r = GrdSelos->currentRow();
    if (r < 0 || !GrdSelos->item(r, 0)) return;
    // The original code is kept so saveSelo can replace that row even when the code is edited.
    m_seloOriginal = GrdSelos->item(r, 0)->text();
    setSeloEditing(true);
    LblSeloProcesso->setText(QStringLiteral("Selos/Editoras - Alteração"));
    EdtSelo->setText(m_seloOriginal);
    EdtSelo->setFocus();
}

void TFrmEmpr::BtnSeloExcluirClick() {
    const int r = GrdSelos->currentRow();
    if (r < 0 || !GrdSelos->item(r, 0)) return;
    if (!core::askYesNo(this, QStringLiteral("Desconto p/ fornecedor"), QStringLiteral("Excluir este registro?"))) return;
    // Deletes by the code in the selected row's first column, then rebuilds the grid.
    m_params.removeSelo(GrdSelos->item(r, 0)->text());
    reloadSelos();
}

void TFrmEmpr::BtnSeloEClick() {
    if (!m_hooks.fornecedores) return;
    // The picker may return nothing, which leaves the code as it is.
    if (const auto picked = m_hooks.fornecedores->escolherFornecedor()) EdtSelo->setText(picked->codigo);
}

bool TFrmEmpr::BtnSeloOkClick() {
    // Ignored unless editing, since the button is only enabled then.
    if (!m_seloEditing) return false;
    const ParamResult r = m_params.saveSelo(m_seloOriginal, EdtSelo->text());
    if (!r.ok) {
        // A failure with no message only returns focus to the code field.
        if (!r.message.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
        EdtSelo->setFocus();
        return false;
    }
    // Read before setSeloEditing(false) empties the field; after the reload the row with this code
    // is selected.
    const QString saved = EdtSelo->text().trimmed();
    setSeloEditing(false);
    reloadSelos();
    for (int i = 0; i < GrdSelos->rowCount(); ++i)
        if (GrdSelos->item(i, 0)->text() == saved) GrdSelos->setCurrentCell(i, 0);
    return true;
}

void TFrmEmpr::BtnSeloSairClick() { setSeloEditing(false); }

int TFrmEmpr::tipoMenu() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.tipo_menu")));
    // 0 when the field does not exist, as in company mode.
    return c ? c->currentData().toInt() : 0;
}
int TFrmEmpr::estiloMenu() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.estilo_menu")));
    return c ? c->currentData().toInt() : 0;
}
bool TFrmEmpr::textoBtn() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.textobtn")));
    // False when the field does not exist or the current item carries false.
    return c && c->currentData().toBool();
}

}  // namespace zc::shell
