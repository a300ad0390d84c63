#include "platform/html/master_css.h"

namespace plat {

// Block and table display as in the HTML 4 rendering; the page font is the
// CJK face at 16 pixels; cells centre their content vertically as the
// program's pages expect of them; form fields and hosted controls are
// inline blocks whose size the field boxes fill.
const char kMasterCss[] = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, li { display: block }
li { display: list-item }
head, script, style, title, meta, link, param, noscript, base, basefont, area, map, template { display: none }
html { font-family: "LW_CJK+"; font-size: 16px; color: black }
body { margin: 8px; line-height: normal }
table { display: table; border-collapse: separate; border-spacing: 2px; text-indent: 0 }
thead { display: table-header-group; vertical-align: middle }
tbody { display: table-row-group; vertical-align: middle }
tfoot { display: table-footer-group; vertical-align: middle }
tr { display: table-row; vertical-align: inherit }
col { display: table-column }
colgroup { display: table-column-group }
td, th { display: table-cell; padding: 1px; vertical-align: middle }
th { font-weight: bold; text-align: center }
caption { display: table-caption; text-align: center }
h1 { font-size: 32px; margin: 21px 0; font-weight: bold }
h2 { font-size: 24px; margin: 20px 0; font-weight: bold }
h3 { font-size: 19px; margin: 19px 0; font-weight: bold }
h4 { font-size: 16px; margin: 21px 0; font-weight: bold }
h5 { font-size: 13px; margin: 22px 0; font-weight: bold }
h6 { font-size: 11px; margin: 25px 0; font-weight: bold }
p, blockquote, ul, ol, dl, dir, menu { margin-top: 16px; margin-bottom: 16px }
blockquote { margin-left: 40px; margin-right: 40px }
ol, ul, dir, menu { padding-left: 40px }
ol { list-style-type: decimal }
ul, dir, menu { list-style-type: disc }
dd { margin-left: 40px }
b, strong { font-weight: bold }
i, em, cite, var, address, dfn { font-style: italic }
u, ins { text-decoration: underline }
s, strike, del { text-decoration: line-through }
pre, tt, code, kbd, samp { font-family: monospace }
pre { white-space: pre }
nobr { white-space: nowrap }
big { font-size: 19px }
small, sub, sup { font-size: 13px }
sub { vertical-align: sub }
sup { vertical-align: super }
center { text-align: center }
a[href] { color: #0000ee; text-decoration: underline; cursor: pointer }
hr { border-style: inset; border-width: 1px; border-color: #808080; margin: 8px 0 }
img { display: inline-block }
input, select, textarea, button { display: inline-block; font-size: 13px; border: 1px solid #7f9db9;
  background-color: white; color: black; vertical-align: baseline }
input { width: 150px; height: 18px; padding: 1px 2px }
input[type="checkbox"], input[type="radio"] { width: 13px; height: 13px; padding: 0; margin: 3px 3px 3px 4px }
input[type="button"], input[type="submit"], input[type="reset"], button { width: auto; min-width: 60px;
  height: 22px; background-color: #ece9d8; border: 1px solid #003c74; text-align: center }
select { width: 120px; height: 20px; padding: 0 }
textarea { width: 240px; height: 48px; padding: 2px }
object { display: inline-block }
)css";

} // namespace plat
