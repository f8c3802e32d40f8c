<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ui::Fonts</name>
    <message>
        <source>日本語フォントがありません</source>
        <translation>No Japanese font</translation>
    </message>
    <message>
        <source>日本語のゴシック体または明朝体のフォントが見つからないため、文字が正しい大きさや形で表示されません。

次のコマンドでインストールしてから、もう一度起動してください。

</source>
        <translation>No Japanese gothic or mincho font was found, so the text will not show at its right size and shape.

Install them with the command below, then start the program again.

</translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
    <message>
        <source>多角形と角 (by t.Wabri)</source>
        <translation>Polygons and Angles (by t.Wabri)</translation>
    </message>
    <message>
        <source>多角形の種類、%1</source>
        <translation>Kind of polygon, %1</translation>
    </message>
    <message>
        <source>直線の色 %1</source>
        <translation>Line colour %1</translation>
    </message>
    <message>
        <source>太字 %1</source>
        <translation>Thick pen %1</translation>
    </message>
    <message>
        <source>細字 %1</source>
        <translation>Thin pen %1</translation>
    </message>
    <message>
        <source>直線 %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>直線 %1 が引かれているとき印が付く。外すと直線 %1 が消える</source>
        <translation>Ticked while line %1 is drawn. Untick it to remove line %1</translation>
    </message>
    <message>
        <source>直線を引く。もう一度押すとやめる</source>
        <translation>Draw straight lines. Press again to stop</translation>
    </message>
    <message>
        <source>メモ書きのペンと消しゴム。もう一度押すとやめる</source>
        <translation>Pens and eraser for notes. Press again to stop</translation>
    </message>
    <message>
        <source>初期画面に戻す</source>
        <translation>Back to the starting screen</translation>
    </message>
    <message>
        <source>外角を一つずつ動かして一点に集める。もう一度押すと初期画面に戻る</source>
        <translation>Move the exterior angles one by one to one point. Press again to go back to the starting screen</translation>
    </message>
    <message>
        <source>25 ピクセルの方眼を表示する、消す</source>
        <translation>Show or hide a 25 pixel grid</translation>
    </message>
    <message>
        <source>名前を入れて画面を印刷する</source>
        <translation>Type a name and print the screen</translation>
    </message>
    <message>
        <source>終了する</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>三角形から八角形まで。選ぶとその多角形の初めの形になる</source>
        <translation>Triangle to octagon. Choosing one starts that polygon&apos;s first shape</translation>
    </message>
    <message>
        <source>外角を表示 (angle)</source>
        <translation>Show the exterior angles (angle)</translation>
    </message>
    <message>
        <source>外角の合計を表示 (ANGLE)</source>
        <translation>Show the sum of the exterior angles (ANGLE)</translation>
    </message>
    <message>
        <source>動かした跡を残す (nonClear)</source>
        <translation>Keep the trail of moves (nonClear)</translation>
    </message>
    <message>
        <source>度</source>
        <translation>degrees</translation>
    </message>
    <message>
        <source>外角の合計の値</source>
        <translation>Sum of the exterior angles, value</translation>
    </message>
    <message>
        <source>外角の値</source>
        <translation>Exterior angle, value</translation>
    </message>
    <message>
        <source>多角形の図</source>
        <translation>Polygon figure</translation>
    </message>
    <message>
        <source>頂点%1の外角の図。矢印キーで運び、Enter で置く</source>
        <translation>Exterior angle figure of vertex %1. Carry it with the arrow keys, put it down with Enter</translation>
    </message>
    <message>
        <source>頂点%1を放した</source>
        <translation>Vertex %1 let go</translation>
    </message>
    <message>
        <source>x %1、y %2</source>
        <translation>x %1, y %2</translation>
    </message>
    <message>
        <source>%1、頂点 %2 個</source>
        <translation>%1, %2 vertices</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>黄</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>多角形の外角</source>
        <translation>Exterior Angles</translation>
    </message>
    <message>
        <source>直線</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>メモ</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>初期画面</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>外角</source>
        <translation>Exterior</translation>
    </message>
    <message>
        <source>方眼</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>終了します</source>
        <translation>Quitting</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Thick</translation>
    </message>
    <message>
        <source>細字</source>
        <translation>Thin</translation>
    </message>
    <message>
        <source>外角の</source>
        <translation>ext.</translation>
    </message>
    <message>
        <source>の外角</source>
        <translation>ext.</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>授業の図 (*.%1)</source>
        <translation>Lesson (*.%1)</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>元に戻せるのは最近の %1 回までです。それより前の操作は、もう元に戻せません。</source>
        <translation>Only the last %1 steps can be undone. The steps before them can no longer be undone.</translation>
    </message>
    <message>
        <source>やり直す</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>図をコピー</source>
        <translation>Copy Figure</translation>
    </message>
    <message>
        <source>ウィンドウをコピー</source>
        <translation>Copy Window</translation>
    </message>
    <message>
        <source>画像として保存…</source>
        <translation>Save as Picture…</translation>
    </message>
    <message>
        <source>授業の図を保存…</source>
        <translation>Save Lesson…</translation>
    </message>
    <message>
        <source>授業の図を開く…</source>
        <translation>Open Lesson…</translation>
    </message>
    <message>
        <source>。Ctrl+Z で元に戻す、Ctrl+Y でやり直す、Ctrl+Shift+C で図をコピー、Ctrl+S で画像として保存、Ctrl+Shift+S で授業の図を保存、Ctrl+O で授業の図を開く、Ctrl+I で内角も表示、Ctrl+D で三角形に分ける、Ctrl+E で正多角形にする、Ctrl+Shift+E で一つの外角を表示、Ctrl+K で歩いて一回り、Ctrl+J で縮めて一点に、Ctrl+G で再生／一時停止、Ctrl+Shift+G で一歩進める、Ctrl+U で速さを変える。Shift+F10 でメニュー</source>
        <translation>. Ctrl+Z undoes, Ctrl+Y redoes, Ctrl+Shift+C copies the figure, Ctrl+S saves it as a picture, Ctrl+Shift+S saves the lesson, Ctrl+O opens a lesson, Ctrl+I shows the interior angles, Ctrl+D cuts the polygon into triangles, Ctrl+E makes it regular, Ctrl+Shift+E shows one exterior angle, Ctrl+K walks round it, Ctrl+J shrinks it to a point, Ctrl+G plays or pauses, Ctrl+Shift+G takes one step, Ctrl+U changes the speed. Shift+F10 opens the menu</translation>
    </message>
    <message>
        <source>画像として保存</source>
        <translation>Save as Picture</translation>
    </message>
    <message>
        <source>画像を保存できませんでした：</source>
        <translation>The picture could not be saved: </translation>
    </message>
    <message>
        <source>授業の図を保存</source>
        <translation>Save Lesson</translation>
    </message>
    <message>
        <source>授業の図</source>
        <translation>Lesson</translation>
    </message>
    <message>
        <source>授業の図を保存できませんでした：</source>
        <translation>The lesson could not be saved: </translation>
    </message>
    <message>
        <source>授業の図を開く</source>
        <translation>Open Lesson</translation>
    </message>
    <message>
        <source>%1 を開けません：%2</source>
        <translation>%1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>名前を入力してください。</source>
        <translation>Please type your name.</translation>
    </message>
    <message>
        <source>名前を入力しないと印刷できません。</source>
        <translation>Without a name nothing is printed.</translation>
    </message>
    <message>
        <source>名前：</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>赤</source>
        <comment>short caption</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>緑</source>
        <comment>short caption</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>青</source>
        <comment>short caption</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>黒</source>
        <comment>short caption</comment>
        <translation>K</translation>
    </message>
    <message>
        <source>黄</source>
        <comment>short caption</comment>
        <translation>Y</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <comment>short caption</comment>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>紫</source>
        <comment>short caption</comment>
        <translation>P</translation>
    </message>
    <message>
        <source>内角も表示</source>
        <translation>Show Interior Angles</translation>
    </message>
    <message>
        <source>三角形に分ける</source>
        <translation>Cut into Triangles</translation>
    </message>
    <message>
        <source>正多角形にする</source>
        <translation>Make Regular</translation>
    </message>
    <message>
        <source>多角形の変更</source>
        <translation>Change of polygon</translation>
    </message>
    <message>
        <source>∠%1の外角の図 x %2、y %3</source>
        <translation>Exterior angle figure at %1 x %2, y %3</translation>
    </message>
    <message>
        <source>頂点%1の移動</source>
        <translation>Move of vertex %1</translation>
    </message>
    <message>
        <source>∠%1の外角の図の移動</source>
        <translation>Move of the exterior angle figure at %1</translation>
    </message>
    <message>
        <source>直線 %1 あり</source>
        <translation>Straight line %1 drawn</translation>
    </message>
    <message>
        <source>直線 %1 なし</source>
        <translation>No straight line %1</translation>
    </message>
    <message>
        <source>描いたもの</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>元に戻した：%1</source>
        <translation>Undone: %1</translation>
    </message>
    <message>
        <source>やり直した：%1</source>
        <translation>Redone: %1</translation>
    </message>
    <message>
        <source>。%1</source>
        <translation>. %1</translation>
    </message>
    <message>
        <source>。左から %1、上から %2</source>
        <translation>. %1 from the left, %2 from the top</translation>
    </message>
    <message>
        <source>上の端より外</source>
        <translation>beyond the top edge</translation>
    </message>
    <message>
        <source>上の端</source>
        <translation>at the top edge</translation>
    </message>
    <message>
        <source>下の端より外</source>
        <translation>beyond the bottom edge</translation>
    </message>
    <message>
        <source>下の端</source>
        <translation>at the bottom edge</translation>
    </message>
    <message>
        <source>左の端より外</source>
        <translation>beyond the left edge</translation>
    </message>
    <message>
        <source>左の端</source>
        <translation>at the left edge</translation>
    </message>
    <message>
        <source>右の端より外</source>
        <translation>beyond the right edge</translation>
    </message>
    <message>
        <source>右の端</source>
        <translation>at the right edge</translation>
    </message>
    <message>
        <source>%1、頂点 %2 個。%3を使っている間は、マウスで描く。矢印キーは頂点を動かさない</source>
        <translation>%1, %2 vertices. While %3 is in use, draw with the mouse; the arrow keys do not move vertices</translation>
    </message>
    <message>
        <source>まだ置いた外角の図がない</source>
        <translation>No exterior angle figure has been put down yet</translation>
    </message>
    <message>
        <source>メモはマウスで書く。メモを押してやめると、矢印キーで頂点が動く</source>
        <translation>Memos are written with the mouse. Press Memo to stop, and the arrow keys move the vertex</translation>
    </message>
    <message>
        <source>直線はマウスで引く。直線を押してやめると、矢印キーで頂点が動く</source>
        <translation>Straight lines are drawn with the mouse. Press Line to stop, and the arrow keys move the vertex</translation>
    </message>
    <message>
        <source>。x %1、y %2</source>
        <translation>. x %1, y %2</translation>
    </message>
    <message>
        <source>（x は左の端から右へ、y は上の端から下へ数える）</source>
        <translation> (x counts rightwards from the left edge, y downwards from the top edge)</translation>
    </message>
    <message>
        <source>右へ %1</source>
        <translation>%1 right</translation>
    </message>
    <message>
        <source>左へ %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>下へ %1</source>
        <translation>%1 down</translation>
    </message>
    <message>
        <source>上へ %1</source>
        <translation>%1 up</translation>
    </message>
    <message>
        <source>。置いた図の点まで %1。G でそこへ運ぶ</source>
        <translation>. To the point of the figures put down: %1. G carries it there</translation>
    </message>
    <message>
        <source>。∠%1 は、合計が 360度 になるように端数を受け持つ</source>
        <translation>. The angle at %1 takes up the rounding, so that the total is 360 degrees</translation>
    </message>
    <message>
        <source>PDF ファイルに保存した</source>
        <translation>Saved as a PDF file</translation>
    </message>
    <message>
        <source>初期画面に戻した。%1、頂点 %2 個</source>
        <translation>Back to the start. %1, %2 vertices</translation>
    </message>
    <message>
        <source>図をコピーした</source>
        <translation>Figure copied</translation>
    </message>
    <message>
        <source>窓の絵をコピーした</source>
        <translation>Picture of the window copied</translation>
    </message>
    <message>
        <source>図を画像として保存した</source>
        <translation>Figure saved as a picture</translation>
    </message>
    <message>
        <source>授業の図を保存した</source>
        <translation>Lesson saved</translation>
    </message>
    <message>
        <source>%1 を開いた。%2、頂点 %3 個</source>
        <translation>%1 opened. %2, %3 vertices</translation>
    </message>
    <message>
        <source>歩いて一回り</source>
        <translation>Walk Round</translation>
    </message>
    <message>
        <source>縮めて一点に</source>
        <translation>Shrink to a Point</translation>
    </message>
    <message>
        <source>再生／一時停止</source>
        <translation>Play or Pause</translation>
    </message>
    <message>
        <source>一歩進める</source>
        <translation>One Step</translation>
    </message>
    <message>
        <source>速さを変える</source>
        <translation>Change Speed</translation>
    </message>
    <message>
        <source>一つの外角を表示</source>
        <translation>Show One Exterior Angle</translation>
    </message>
</context>
<context>
    <name>ui::LessonFile</name>
    <message>
        <source>ファイルではありません</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>the file is not found</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限を超えています</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>この場所を使う権限がありません</source>
        <translation>no permission to use this place</translation>
    </message>
    <message>
        <source>読み取り専用の場所です</source>
        <translation>the place is read-only</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーが見つかりません</source>
        <translation>the file or folder is not found</translation>
    </message>
    <message>
        <source>フォルダーです</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>ファイルの名前が長すぎます</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました</source>
        <translation>the disk could not be read or written</translation>
    </message>
    <message>
        <source>%1 を開けません：%2</source>
        <translation>%1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>授業の図のファイルではないか、壊れています</source>
        <translation>not a lesson file, or a damaged one</translation>
    </message>
    <message>
        <source>授業の図のファイルではありません</source>
        <translation>not a lesson file</translation>
    </message>
    <message>
        <source>新しいバージョンのプログラムで保存されたファイルです（形式 %1）。プログラムを新しくしてください</source>
        <translation>saved by a newer version of the program (format %1). Please update the program</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>（画像）</source>
        <translation> (picture)</translation>
    </message>
    <message>
        <source>授業の図の中身が食い違っています（%1）</source>
        <translation>the lesson file contradicts itself (%1)</translation>
    </message>
    <message>
        <source>多角形と頂点の数</source>
        <translation>the polygon and the number of vertices</translation>
    </message>
    <message>
        <source>角度の表示</source>
        <translation>the angle readouts</translation>
    </message>
    <message>
        <source>頂点と辺</source>
        <translation>the vertices and the sides</translation>
    </message>
    <message>
        <source>モードとボタンの表示</source>
        <translation>the modes and their buttons</translation>
    </message>
    <message>
        <source>角度の行</source>
        <translation>the rows of readouts</translation>
    </message>
    <message>
        <source>絵を PNG 形式にできませんでした</source>
        <translation>the picture could not be encoded as PNG</translation>
    </message>
</context>
<context>
    <name>ui::PrintService</name>
    <message>
        <source>印刷サービスのライブラリ (libcups) を開けませんでした：</source>
        <translation>The print service&apos;s library (libcups) could not be opened: </translation>
    </message>
</context>
<context>
    <name>ui::Printing</name>
    <message>
        <source>
（%1 文字まで）</source>
        <translation>
(up to %1 characters)</translation>
    </message>
    <message>
        <source>多角形の外角</source>
        <translation>Exterior Angles</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>使えるプリンターが見つからないため、印刷できませんでした。
プリンターをつないで電源を入れ、このパソコンにプリンターが設定されているか確かめてから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: no printer that can be used was found.
Connect the printer, switch it on and check that it is set up on this computer, then press “Print” again.</translation>
    </message>
    <message>
        <source>プリンターは設定されていますが、いつも使うプリンター（既定のプリンター）が決まっていないため、印刷できませんでした。
システムのプリンターの設定で既定のプリンターを選んでから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: printers are set up, but none is the default printer.
Choose the default printer in the system&apos;s printer settings, then press “Print” again.</translation>
    </message>
    <message>
        <source>プリンター「%1」は今、印刷を受け付けない設定になっているため、印刷できませんでした。
システムのプリンターの設定でこのプリンターの受け付けを再開してから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: the printer “%1” is set not to accept jobs now.
Let it accept jobs again in the system&apos;s printer settings, then press “Print” again.</translation>
    </message>
    <message>
        <source>プリンター「%1」を使う準備ができていないため、印刷できませんでした。
プリンターの設定を確かめてから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: the printer “%1” is not ready.
Check the printer&apos;s settings, then press “Print” again.</translation>
    </message>
    <message>
        <source>プリンター「%1」がページを受け付けなかったため、印刷できませんでした。
プリンターの電源と設定を確かめてから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: the printer “%1” did not take the page.
Check that the printer is on and set up, then press “Print” again.</translation>
    </message>
    <message>
        <source>プリンター「%1」の印刷サービスがページを受け付けなかったため、印刷できませんでした（%2）。
プリンターの設定を確かめてから、もう一度「印刷」を押してください。</source>
        <translation>Nothing was printed: the print service of the printer “%1” did not take the page (%2).
Check the printer&apos;s settings, then press “Print” again.</translation>
    </message>
    <message>
        <source>ページはプリンター「%1」の順番待ちに入りましたが、プリンターが一時停止しているため、まだ印刷されていません。
システムのプリンターの設定でこのプリンターを再開すると印刷されます。</source>
        <translation>The page is waiting in the queue of the printer “%1”, which is paused, so it is not printed yet.
It is printed when the printer is resumed in the system&apos;s printer settings.</translation>
    </message>
    <message>
        <source>PDF ファイル「%1」を書き込めなかったため、ページは保存されていません（%2）。
保存先を変えて、もう一度「印刷」を押してください。</source>
        <translation>The page was not saved: the PDF file “%1” could not be written (%2).
Choose another place, then press “Print” again.</translation>
    </message>
    <message>
        <source>ページを作れませんでした</source>
        <translation>the page could not be made</translation>
    </message>
    <message>
        <source>印刷しています…</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>PDF ファイルに保存</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>保存しない</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>PDF ファイルとして保存</source>
        <translation>Save as PDF File</translation>
    </message>
    <message>
        <source>PDF ファイル (*.pdf)</source>
        <translation>PDF file (*.pdf)</translation>
    </message>
    <message>
        <source>

代わりに、同じページを PDF ファイルとして保存できます。保存しますか？</source>
        <translation>

The same page can be saved as a PDF file instead. Save it?</translation>
    </message>
    <message>
        <source>このプログラムは印刷できないように作られています。</source>
        <translation>This copy of the program was built without printing.</translation>
    </message>
</context>
<context>
    <name>ui::ScaledWindow</name>
    <message>
        <source>この画面（ブラウザーの表示領域）は小さすぎて、「多角形の外角」を読める大きさで表示できません。ブラウザーのウィンドウを大きくするか、画面を横向きにしてください。</source>
        <translation>This screen (the browser’s viewport) is too small to show “Exterior Angles” at a size that can be read. Make the browser’s window larger, or turn the screen sideways.</translation>
    </message>
</context>
<context>
    <name>ui::Sentences</name>
    <message>
        <source>%1度</source>
        <translation>%1 degrees</translation>
    </message>
    <message>
        <source>三角形</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>四角形</source>
        <translation>Quadrilateral</translation>
    </message>
    <message>
        <source>五角形</source>
        <translation>Pentagon</translation>
    </message>
    <message>
        <source>六角形</source>
        <translation>Hexagon</translation>
    </message>
    <message>
        <source>七角形</source>
        <translation>Heptagon</translation>
    </message>
    <message>
        <source>八角形</source>
        <translation>Octagon</translation>
    </message>
    <message>
        <source>外角の合計 %1</source>
        <translation>Sum of the exterior angles %1</translation>
    </message>
    <message>
        <source>∠%1の外角 %2</source>
        <translation>Exterior angle at %1 %2</translation>
    </message>
    <message>
        <source>頂点 %1 個の多角形</source>
        <translation>Polygon with %1 vertices</translation>
    </message>
    <message>
        <source>%1、頂点 %2 個。数字キー 1～%2 で頂点を選び、矢印キーで 1 ピクセル、Shift と矢印キーで 25 ピクセル動かす。外角モードでは数字キーで外角の図を持ち、矢印キーで運び、Enter で置く。T で外角の合計</source>
        <translation>%1, %2 vertices. Digit keys 1 to %2 choose a vertex, the arrow keys move it by 1 pixel, Shift and the arrow keys by 25 pixels. In exterior mode a digit key takes an exterior angle figure, the arrow keys carry it, Enter puts it down. T tells the sum of the exterior angles</translation>
    </message>
    <message>
        <source>頂点%1、外角 %2</source>
        <translation>Vertex %1, exterior angle %2</translation>
    </message>
    <message>
        <source>。ほかに変わった外角：%1</source>
        <translation>. Other exterior angles changed: %1</translation>
    </message>
    <message>
        <source>∠%1の外角を x %2、y %3 に置いた</source>
        <translation>Exterior angle at %1 put down at x %2, y %3</translation>
    </message>
    <message>
        <source>。すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度</source>
        <translation>. All exterior angles meet at one point and make one full turn without gaps. The exterior angles add up to 360 degrees</translation>
    </message>
    <message>
        <source>。この点に外角が %1 個集まった</source>
        <translation>. %1 exterior angles meet at this point</translation>
    </message>
    <message>
        <source> オン</source>
        <translation> on</translation>
    </message>
    <message>
        <source> オフ</source>
        <translation> off</translation>
    </message>
    <message>
        <source>、</source>
        <translation>; </translation>
    </message>
    <message>
        <source>三角形</source>
        <comment>list entry</comment>
        <translation>3 sides</translation>
    </message>
    <message>
        <source>四角形</source>
        <comment>list entry</comment>
        <translation>4 sides</translation>
    </message>
    <message>
        <source>五角形</source>
        <comment>list entry</comment>
        <translation>5 sides</translation>
    </message>
    <message>
        <source>六角形</source>
        <comment>list entry</comment>
        <translation>6 sides</translation>
    </message>
    <message>
        <source>七角形</source>
        <comment>list entry</comment>
        <translation>7 sides</translation>
    </message>
    <message>
        <source>八角形</source>
        <comment>list entry</comment>
        <translation>8 sides</translation>
    </message>
    <message>
        <source>%1、180度より大きい</source>
        <translation>%1, more than 180 degrees</translation>
    </message>
    <message>
        <source>内角の和 180 × (%1 − 2) = %2°</source>
        <translation>Interior angles: 180 × (%1 − 2) = %2°</translation>
    </message>
    <message>
        <source>辺が交わっているので、内角は決まりません</source>
        <translation>The sides cross, so the interior angles have no meaning</translation>
    </message>
    <message>
        <source>内角を表示。%1</source>
        <translation>Interior angles shown. %1</translation>
    </message>
    <message>
        <source>内角を表示。内角の和は 180 × (%1 − 2) = %2度。%3</source>
        <translation>Interior angles shown. They add up to 180 × (%1 − 2) = %2 degrees. %3</translation>
    </message>
    <message>
        <source>内角の表示をやめた</source>
        <translation>Interior angles hidden</translation>
    </message>
    <message>
        <source>。%1</source>
        <translation>. %1</translation>
    </message>
    <message>
        <source>。内角 %1</source>
        <translation>. Interior angle %1</translation>
    </message>
    <message>
        <source>一つの頂点からの対角線では三角形に分けられません</source>
        <translation>The diagonals from one vertex cannot cut this polygon into triangles</translation>
    </message>
    <message>
        <source>三角形</source>
        <comment>table heading</comment>
        <translation>triangles</translation>
    </message>
    <message>
        <source>内角の和</source>
        <translation>interior sum</translation>
    </message>
    <message>
        <source>外角の和</source>
        <translation>exterior sum</translation>
    </message>
    <message>
        <source>三角形に分ける。%1</source>
        <translation>Cut into triangles. %1</translation>
    </message>
    <message>
        <source>三角形に分ける。頂点%1から対角線 %2 本で、三角形 %3 個。内角の和は 180 × (%4 − 2) = %5度</source>
        <translation>Cut into triangles. %2 diagonals from vertex %1 make %3 triangles. The interior angles add up to 180 × (%4 − 2) = %5 degrees</translation>
    </message>
    <message>
        <source>三角形に分けるのをやめた</source>
        <translation>Triangles hidden</translation>
    </message>
    <message>
        <source>正多角形にした。一つの外角 = 360 ÷ %1 = %2度</source>
        <translation>Made regular. One exterior angle = 360 ÷ %1 = %2 degrees</translation>
    </message>
    <message>
        <source>正多角形にした。一つの外角 = 360 ÷ %1 ≈ %2度。表示は整数なので、端数は最後の頂点に入る</source>
        <translation>Made regular. One exterior angle = 360 ÷ %1 ≈ %2 degrees. The readouts are whole degrees, so the remainder goes to the last vertex</translation>
    </message>
    <message>
        <source>メモ、直線、外角のときは正多角形にできません</source>
        <translation>The polygon cannot be made regular while memo, line or exterior-angle mode is on</translation>
    </message>
    <message>
        <source>Ctrl+G で再生と一時停止、Ctrl+Shift+G で一歩ずつ、Ctrl+U で速さを変える</source>
        <translation>Ctrl+G plays and pauses, Ctrl+Shift+G goes one step, Ctrl+U changes the speed</translation>
    </message>
    <message>
        <source>歩いて一回り。鉛筆が辺ＡＢの上で、Ｂの方を向いている。%1</source>
        <translation>Walk round. The pencil stands on side AB, facing B. %1</translation>
    </message>
    <message>
        <source>辺%1%2を進んだ</source>
        <translation>Walked side %1%2</translation>
    </message>
    <message>
        <source>頂点%1で反対向きに曲がった：%2度。ここまで %3度</source>
        <translation>Turned the other way at vertex %1: %2 degrees. So far %3 degrees</translation>
    </message>
    <message>
        <source>頂点%1で %2度 曲がった。ここまで %3度</source>
        <translation>Turned %2 degrees at vertex %1. So far %3 degrees</translation>
    </message>
    <message>
        <source>辺ＡＢに戻って、はじめと同じ向き。曲がった角の和は %1度、ちょうど一回り</source>
        <translation>Back on side AB, facing the way it started. The turns add up to %1 degrees, exactly one full turn</translation>
    </message>
    <message>
        <source>曲がった角の和 %1°</source>
        <translation>Turns so far %1°</translation>
    </message>
    <message>
        <source>縮めて一点に。辺の向きと外角はそのままで、多角形を内側の一点に向けて縮める。%1</source>
        <translation>Shrink to a point. The polygon shrinks towards a point inside it, every side keeping its direction and every exterior angle its size. %1</translation>
    </message>
    <message>
        <source>縮めた。大きさ %1/4</source>
        <translation>Shrunk to %1/4 of the size</translation>
    </message>
    <message>
        <source>一点に集まった。外角が一点のまわりを埋めて一回り、%1度</source>
        <translation>Together at one point. The exterior angles fill the full turn round it, %1 degrees</translation>
    </message>
    <message>
        <source>もどした。大きさ %1/4</source>
        <translation>Grown back to %1/4 of the size</translation>
    </message>
    <message>
        <source>もとの大きさに戻った。外角の和は %1度</source>
        <translation>Back to its size. The exterior angles add up to %1 degrees</translation>
    </message>
    <message>
        <source>外角の和 %1°</source>
        <translation>Exterior angles %1°</translation>
    </message>
    <message>
        <source>動きの説明をやめた</source>
        <translation>Moving explanation stopped</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>速さ ゆっくり</source>
        <translation>Speed slow</translation>
    </message>
    <message>
        <source>速さ はやい</source>
        <translation>Speed fast</translation>
    </message>
    <message>
        <source>速さ ふつう</source>
        <translation>Speed normal</translation>
    </message>
    <message>
        <source>一つの外角 = 360 ÷ %1 = %2度</source>
        <translation>One exterior angle = 360 ÷ %1 = %2 degrees</translation>
    </message>
    <message>
        <source>一つの外角 = 360 ÷ %1 ≈ %2度</source>
        <translation>One exterior angle = 360 ÷ %1 ≈ %2 degrees</translation>
    </message>
    <message>
        <source>一つの外角の表示をやめた</source>
        <translation>One exterior angle hidden</translation>
    </message>
</context>
<context>
    <name>ui::WebServices</name>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>名前の文字のフォントを読み込めませんでした。名前の一部の文字が正しく表示されないことがあります。</source>
        <translation>The font for the letters of the name could not be loaded. Some letters of the name may not show correctly.</translation>
    </message>
    <message>
        <source>印刷するページを作れませんでした。</source>
        <translation>The page to print could not be made.</translation>
    </message>
    <message>
        <source>印刷するページを PDF ファイル「%1」にして、ブラウザーに渡しました。ダウンロードされたファイルを開いて印刷してください。</source>
        <translation>The page to print was handed to the browser as the PDF file “%1”. Open the downloaded file and print it.</translation>
    </message>
    <message>
        <source>ブラウザーがクリップボードへの書き込みを許可しなかったため、コピーできませんでした。</source>
        <translation>Nothing was copied: the browser did not allow writing to the clipboard.</translation>
    </message>
</context>
</TS>
