// The scripts of the main pages (main600.htm, main768.htm).
//
// The program writes the attributes of "mainbrow" and then clicks a marker
// element; the marker's handler hands what was written to the page view
// control "QvroPage". Every handler runs to its end before the click
// returns: the program frees the page record named by "sPageHandle" as
// soon as its click on "pageFlag" is over. The control's events go back to
// the program as command URLs, which it catches before the browser would
// navigate.

function Find(id) {
    return document.all.item(id, 0);
}

function Attribute(name) {
    return Find("mainbrow").getAttribute(name);
}

function PageView() {
    return Find("QvroPage");
}

// Names are text; what the program's reset writes there is the integer 0.
function NameText(value) {
    return typeof value == "string" ? value : "";
}

// A value for a text property of the control: numbers as their digits.
function ValueText(value) {
    return value === null || value === undefined ? "" : String(value);
}

function IsNumber(value) {
    return typeof value == "number";
}

function ShowPagePane() {
    Find("pagePane").style.display = "";
    Find("FrmResult").style.display = "none";
    PageView().HidePage = 1;
}

function ShowResultPane() {
    Find("FrmResult").style.display = "";
    Find("pagePane").style.display = "none";
    PageView().HidePage = 0;
}

// 1 text page and 2 image page show the control, 3 the result list.
function ShowDisplay(type) {
    if (type == 3)
        ShowResultPane();
    else if (type == 1 || type == 2)
        ShowPagePane();
}

function ShowNames() {
    Find("bianName").innerText = NameText(Attribute("sBianName"));
    Find("buName").innerText = NameText(Attribute("sBuName"));
    Find("bookName").innerText = NameText(Attribute("sBookName"));
    Find("rollName").innerText = NameText(Attribute("sRollName"));
}

// "pageFlag": a page was fetched. The control takes what it needs of the
// record during the URL put.
function OnPageFlag() {
    var view = PageView();
    var type = Attribute("sDisplayType");
    if (IsNumber(type))
        view.DisplayType = type;
    view.URL = ValueText(Attribute("sPageHandle"));
    ShowPagePane();
    // The roll's name arrives after the book's click.
    ShowNames();
}

function OnDisplayFlag() {
    ShowDisplay(Attribute("sDisplayType"));
}

function OnDatumAdd() {
    var id = Attribute("sDatumNew");
    if (IsNumber(id))
        PageView().DatumNew = id;
}

function OnBookFlag() {
    PageView().BookName = NameText(Attribute("sBookName"));
    ShowNames();
}

// 0 browse, 1 select, 2 magnifier, 3 note, 4 character information; 101
// and 100 turn the magnified view on and off.
function OnActionFlag() {
    var action = Attribute("sQvroAction");
    var view = PageView();
    if (action === 0 || action === 1 || action === 2 || action === 3 || action === 4)
        view.Action = action;
    else if (action === 101)
        view.DisplayMode = 1;
    else if (action === 100)
        view.DisplayMode = 0;
}

function OnPattern() {
    var pattern = Attribute("sColorPattern");
    if (IsNumber(pattern))
        PageView().Pattern = pattern;
}

function OnCurFont() {
    PageView().SetFont();
}

// The links of a result list: the display the link leads to.
function onclickdisplay(n) {
    ShowDisplay(n);
}

// The control's events: the pending marker's token, and the code of the
// character whose dictionary entry is wanted.
function OnAddDatum(hDatum) {
    navigate("adddatum:" + hDatum);
}

function OnHanziInfo(code) {
    navigate("showdictionary:" + code);
}

window.onload = function () {
    navigate("setallattributes:[]");
};
