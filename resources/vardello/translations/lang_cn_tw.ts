<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>版本：</translation>
    </message>
</context>
<context>
    <name>AlarmDialog</name>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>
Event Description</source>
        <translation>
事件描述</translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Device Test</source>
        <translation>裝置測試</translation>
    </message>
    <message>
        <source>UPS Self Test 10 Seconds</source>
        <translation>UPS 自我測試 10 秒</translation>
    </message>
    <message>
        <source>UPS Test To Low Battery Voltage</source>
        <translation>UPS 測試至電池低電壓</translation>
    </message>
    <message>
        <source>Cancel Test</source>
        <translation>取消測試</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>關機</translation>
    </message>
    <message>
        <source>Shutdown UPS</source>
        <translation>關閉 UPS</translation>
    </message>
    <message>
        <source>Shutdown UPS For</source>
        <translation>關閉 UPS，時長</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Wakeup UPS</source>
        <translation>喚醒 UPS</translation>
    </message>
    <message>
        <source>Restart UPS</source>
        <translation>重新啟動 UPS</translation>
    </message>
</context>
<context>
    <name>DataLogDialog</name>
    <message>
        <source>Data Log</source>
        <translation>資料記錄</translation>
    </message>
    <message>
        <source>Equipment Name:</source>
        <translation>裝置名稱：</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/時間</translation>
    </message>
    <message>
        <source>-</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Input Voltage(V)</source>
        <translation>輸入電壓(V)</translation>
    </message>
    <message>
        <source>Input Frequency(Hz)</source>
        <translation>輸入頻率(Hz)</translation>
    </message>
    <message>
        <source>Output Voltage(V)</source>
        <translation>輸出電壓(V)</translation>
    </message>
    <message>
        <source>Output Frequency(Hz)</source>
        <translation>輸出頻率(Hz)</translation>
    </message>
    <message>
        <source>Load(%)</source>
        <translation>負載(%)</translation>
    </message>
    <message>
        <source>Bypass Voltage(V)</source>
        <translation>旁路電壓(V)</translation>
    </message>
    <message>
        <source>Bypass Frequency(Hz)</source>
        <translation>旁路頻率(Hz)</translation>
    </message>
    <message>
        <source>Battery Voltage(V)</source>
        <translation>電池電壓(V)</translation>
    </message>
    <message>
        <source>Battery Current(A)</source>
        <translation>電池電流(A)</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>電池狀態</translation>
    </message>
    <message>
        <source>Battery Temp(</source>
        <translation>電池溫度(</translation>
    </message>
    <message>
        <source>Battery Temp</source>
        <translation>電池溫度</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>環境</translation>
    </message>
    <message>
        <source>batteryNormal</source>
        <translation>電池正常</translation>
    </message>
    <message>
        <source>batteryLow</source>
        <translation>電池電量低</translation>
    </message>
    <message>
        <source>batteryDepleted</source>
        <translation>電池耗盡</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation>請選擇裝置</translation>
    </message>
    <message>
        <source>Empty data</source>
        <translation>查無資料</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查詢條件錯誤</translation>
    </message>
</context>
<context>
    <name>DeviceInfoDialog</name>
    <message>
        <source>Device Info</source>
        <translation>裝置資訊</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名稱：</translation>
    </message>
    <message>
        <source>MIB:</source>
        <translation>MIB：</translation>
    </message>
    <message>
        <source>Battery Number:</source>
        <translation>電池數量：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>台</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please input ip!</source>
        <translation>請輸入 IP！</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 格式無效！</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>請輸入名稱</translation>
    </message>
    <message>
        <source>Name not accepted: %1</source>
        <translation>名稱無效：%1</translation>
    </message>
</context>
<context>
    <name>DeviceManager</name>
    <message>
        <source>Device exist!</source>
        <translation>裝置已存在！</translation>
    </message>
    <message>
        <source>Match max count</source>
        <translation>已達裝置數量上限</translation>
    </message>
    <message>
        <source>Adding...</source>
        <translation>新增中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Adding Devices</source>
        <translation>新增裝置</translation>
    </message>
    <message>
        <source>Added Devices: %1 successful, %2 existed</source>
        <translation>新增裝置：成功 %1 台，已存在 %2 台</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Please Click Device First</source>
        <translation>請先點選裝置</translation>
    </message>
    <message>
        <source>Are you sure to delete device[%1]</source>
        <translation>確定要刪除裝置[%1]嗎？</translation>
    </message>
    <message>
        <source>Delete history data</source>
        <translation>刪除歷史資料</translation>
    </message>
    <message>
        <source>Delete event log</source>
        <translation>刪除事件記錄</translation>
    </message>
    <message>
        <source>The area no longer exists.</source>
        <translation>該區域已不存在。</translation>
    </message>
    <message>
        <source>The device could not be added.</source>
        <translation>無法新增裝置。</translation>
    </message>
    <message>
        <source>The device could not be changed.</source>
        <translation>無法修改裝置。</translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation>無法移動裝置。</translation>
    </message>
    <message>
        <source>The device&apos;s place could not be kept.</source>
        <translation>無法儲存裝置的位置。</translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation>無法刪除裝置。</translation>
    </message>
    <message>
        <source>%1 not added: %2</source>
        <translation>%1 台未新增：%2</translation>
    </message>
    <message>
        <source>the list holds the most devices it can</source>
        <translation>裝置清單已達數量上限</translation>
    </message>
    <message>
        <source>the area no longer exists</source>
        <translation>該區域已不存在</translation>
    </message>
    <message>
        <source>the address was refused</source>
        <translation>該位址被拒絕</translation>
    </message>
</context>
<context>
    <name>DeviceStore</name>
    <message>
        <source>the device database was found damaged at start</source>
        <translation>裝置資料庫在啟動時被發現已損壞</translation>
    </message>
    <message>
        <source>another program holds the device database</source>
        <translation>另一個程式正佔用裝置資料庫</translation>
    </message>
    <message>
        <source>the device database cannot be written</source>
        <translation>裝置資料庫無法寫入</translation>
    </message>
    <message>
        <source>the disk of the device database is full</source>
        <translation>裝置資料庫所在的磁碟已滿</translation>
    </message>
    <message>
        <source>the device database refused the change</source>
        <translation>裝置資料庫拒絕了此次變更</translation>
    </message>
    <message>
        <source>another program is writing to the device database (its %1 is there)</source>
        <translation>另一個程式正在寫入裝置資料庫（其 %1 檔案存在）</translation>
    </message>
    <message>
        <source>the device database could not be kept as %1</source>
        <translation>無法將裝置資料庫保留為 %1</translation>
    </message>
    <message>
        <source>the new device database could not be put in place: %1</source>
        <translation>無法放置新的裝置資料庫：%1</translation>
    </message>
</context>
<context>
    <name>EmailSettingDialog</name>
    <message>
        <source>Email Setting</source>
        <translation>電子郵件設定</translation>
    </message>
    <message>
        <source>Email Enable</source>
        <translation>啟用電子郵件</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>伺服器</translation>
    </message>
    <message>
        <source>Sender Email Address:</source>
        <translation>寄件者電子郵件地址：</translation>
    </message>
    <message>
        <source>Email Authentification Required</source>
        <translation>郵件伺服器需要驗證</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>使用者名稱：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Host Email Server:</source>
        <translation>郵件伺服器主機：</translation>
    </message>
    <message>
        <source>( SMTP )</source>
        <translation>( SMTP )</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>連接埠：</translation>
    </message>
    <message>
        <source>SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation>收件者</translation>
    </message>
    <message>
        <source>Recipient Email Address:</source>
        <translation>收件者電子郵件地址：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Send Test Mail</source>
        <translation>傳送測試郵件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Please select a recipient first</source>
        <translation>請先選擇收件者</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Program do not support more then recipients</source>
        <translation>收件者數量已達上限，無法再新增</translation>
    </message>
    <message>
        <source>Confirm to delete %1?</source>
        <translation>確定要刪除 %1 嗎？</translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation>電子郵件格式無效。</translation>
    </message>
    <message>
        <source>Port number is invaild.</source>
        <translation>連接埠號碼無效。</translation>
    </message>
    <message>
        <source>Save and apply SMTP setting to system?</source>
        <translation>要儲存並套用 SMTP 設定嗎？</translation>
    </message>
    <message>
        <source>Please config user</source>
        <translation>請先設定收件者</translation>
    </message>
</context>
<context>
    <name>EventConfirmDialog</name>
    <message>
        <source>Event Confirmation</source>
        <translation>事件確認</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件確認</translation>
    </message>
</context>
<context>
    <name>EventForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>EventLogDialog</name>
    <message>
        <source>Event Log</source>
        <translation>事件記錄</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>-</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/時間</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>裝置名稱</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 格式無效！</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查詢條件錯誤</translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation> 已確認</translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation> 已解除</translation>
    </message>
</context>
<context>
    <name>InputLimit</name>
    <message>
        <source>name holds the direction control %1</source>
        <translation>名稱含有方向控制字元 %1</translation>
    </message>
    <message>
        <source>name holds the control character %1</source>
        <translation>名稱含有控制字元 %1</translation>
    </message>
    <message>
        <source>name holds the unpaired surrogate %1</source>
        <translation>名稱含有不成對的代理字元 %1</translation>
    </message>
    <message>
        <source>name has no visible character</source>
        <translation>名稱沒有可見字元</translation>
    </message>
    <message>
        <source>name of %1 characters, more than %2</source>
        <translation>名稱有 %1 個字元，超過上限 %2 個字元</translation>
    </message>
</context>
<context>
    <name>ImportDeviceThread</name>
    <message>
        <source>Please select right file</source>
        <translation>請選擇正確的檔案</translation>
    </message>
    <message>
        <source>Import failed!</source>
        <translation>匯入失敗！</translation>
    </message>
    <message>
        <source>Import finished!</source>
        <translation>匯入完成！</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>Device IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation>Full Area Name</translation>
    </message>
    <message>
        <source>Mib</source>
        <translation>Mib</translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation>Battery Number</translation>
    </message>
    <message>
        <source>Total import %1 device!</source>
        <translation>共匯入 %1 台裝置！</translation>
    </message>
    <message>
        <source>device %1</source>
        <translation>裝置編號 %1</translation>
    </message>
    <message>
        <source>area %1</source>
        <translation>區域編號 %1</translation>
    </message>
    <message>
        <source>not an SQLite database</source>
        <translation>不是 SQLite 資料庫</translation>
    </message>
    <message>
        <source>does not open: %1</source>
        <translation>無法開啟：%1</translation>
    </message>
    <message>
        <source>damaged: %1</source>
        <translation>已損毀：%1</translation>
    </message>
    <message>
        <source>no table %1</source>
        <translation>沒有資料表 %1</translation>
    </message>
    <message>
        <source>table %1 lacks the columns %2</source>
        <translation>資料表 %1 缺少欄位 %2</translation>
    </message>
    <message>
        <source>table %1 does not read: %2</source>
        <translation>資料表 %1 無法讀取：%2</translation>
    </message>
    <message>
        <source>area id %1 not usable</source>
        <translation>區域編號 %1 無效</translation>
    </message>
    <message>
        <source>a number field holds text</source>
        <translation>數字欄位中有文字</translation>
    </message>
    <message>
        <source>more than %1 devices</source>
        <translation>裝置多於 %1 台</translation>
    </message>
    <message>
        <source>device id %1 not usable</source>
        <translation>裝置編號 %1 無效</translation>
    </message>
    <message>
        <source>address &quot;%1&quot; refused</source>
        <translation>位址「%1」無效</translation>
    </message>
    <message>
        <source>address %1 twice</source>
        <translation>位址 %1 出現兩次</translation>
    </message>
    <message>
        <source>cannot be read as a regular file</source>
        <translation>無法作為一般檔案讀取</translation>
    </message>
    <message>
        <source>its -wal is not a file</source>
        <translation>其 -wal 不是檔案</translation>
    </message>
    <message>
        <source>%1 bytes, more than %2</source>
        <translation>%1 位元組，超過 %2 位元組</translation>
    </message>
    <message>
        <source>%1 bytes with its -wal, more than %2</source>
        <translation>連同 -wal 共 %1 位元組，超過 %2 位元組</translation>
    </message>
    <message>
        <source>a write to it was interrupted (its -journal is pending)</source>
        <translation>對它的寫入被中斷（其 -journal 尚未處理）</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是一般檔案</translation>
    </message>
    <message>
        <source>its name ends neither in .db nor in .xlsx</source>
        <translation>檔名既不以 .db 也不以 .xlsx 結尾</translation>
    </message>
    <message>
        <source>no worksheet &quot;%1&quot;</source>
        <translation>沒有工作表「%1」</translation>
    </message>
    <message>
        <source>no column &quot;%1&quot; in the first five of row 1</source>
        <translation>第 1 列前五欄中沒有「%1」欄</translation>
    </message>
    <message>
        <source>the file is no workbook that can be read: %1</source>
        <translation>該檔案不是可讀取的活頁簿：%1</translation>
    </message>
    <message>
        <source>%1 rows not taken: the log in %2 tells why.</source>
        <translation>%1 列未匯入：原因見 %2 中的記錄檔。</translation>
    </message>
    <message>
        <source>name holds bytes that are not UTF-8 (%1)</source>
        <translation>名稱含有非 UTF-8 位元組（%1）</translation>
    </message>
    <message>
        <source>its root area 1 lies below no top-level area</source>
        <translation>檔案的根區域（區域編號 1）不在任何頂層區域之下</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: the file holds no area the tree can show for them.</source>
        <translation>%1 台裝置已放入根區域：它們所屬的區域無法在樹狀圖中顯示。</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: their area was deleted during the import.</source>
        <translation>%1 台裝置已放入根區域：其所屬區域在匯入期間被刪除。</translation>
    </message>
    <message>
        <source>location holds bytes that are not UTF-8 (%1)</source>
        <translation>位置含有非 UTF-8 位元組（%1）</translation>
    </message>
    <message>
        <source>administrator holds bytes that are not UTF-8 (%1)</source>
        <translation>管理員含有非 UTF-8 位元組（%1）</translation>
    </message>
    <message>
        <source>%1 devices put in the root area: their area could not be made.</source>
        <translation>%1 台裝置已放入根區域：其所屬區域無法建立。</translation>
    </message>
</context>
<context>
    <name>LogBrowserDialog</name>
    <message>
        <source>Query</source>
        <translation>查詢</translation>
    </message>
    <message>
        <source>First Page</source>
        <translation>第一頁</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>上一頁</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一頁</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>最後一頁</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 頁，共 %2 頁</translation>
    </message>
    <message>
        <source>Page %1 </source>
        <translation>第 %1 頁 </translation>
    </message>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>列印</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>權限不足</translation>
    </message>
    <message>
        <source>Are you sure to remove the data which you searched？</source>
        <translation>確定要刪除查詢到的資料嗎？</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存新檔</translation>
    </message>
    <message>
        <source>File open failed</source>
        <translation>檔案開啟失敗</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在匯出...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation>匯出完成！</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Welcome To Use Vardello</source>
        <translation>歡迎使用 Vardello</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>帳號</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Account or password wrong!</source>
        <translation>帳號或密碼錯誤！</translation>
    </message>
    <message>
        <source>You have none authority</source>
        <translation>您沒有任何權限</translation>
    </message>
    <message>
        <source>Please input account!</source>
        <translation>請輸入帳號！</translation>
    </message>
    <message>
        <source>The file %1 cannot be used (%2).</source>
        <translation>無法使用檔案 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主視窗</translation>
    </message>
    <message>
        <source>System(&amp;S)</source>
        <translation>系統(&amp;S)</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系統設定</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>電子郵件設定</translation>
    </message>
    <message>
        <source>SMS Setting</source>
        <translation>簡訊設定</translation>
    </message>
    <message>
        <source>Export Setting</source>
        <translation>匯出設定</translation>
    </message>
    <message>
        <source>Import Setting</source>
        <translation>匯入設定</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Device(&amp;D)</source>
        <translation>裝置(&amp;D)</translation>
    </message>
    <message>
        <source>Launch Device</source>
        <translation>開啟裝置網頁</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜尋裝置</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>新增裝置</translation>
    </message>
    <message>
        <source>Update Device</source>
        <translation>修改裝置</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>刪除裝置</translation>
    </message>
    <message>
        <source>Export Device</source>
        <translation>匯出裝置</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>匯入裝置</translation>
    </message>
    <message>
        <source>Event(&amp;E)</source>
        <translation>事件(&amp;E)</translation>
    </message>
    <message>
        <source>Voice Confirm</source>
        <translation>警報消音</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件確認</translation>
    </message>
    <message>
        <source>User(&amp;U)</source>
        <translation>使用者(&amp;U)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>變更密碼</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>使用者管理</translation>
    </message>
    <message>
        <source>Log(&amp;L)</source>
        <translation>記錄(&amp;L)</translation>
    </message>
    <message>
        <source>SMS Log</source>
        <translation>簡訊記錄</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>資料記錄</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>事件記錄</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>圖示</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地圖</translation>
    </message>
    <message>
        <source>Parent Area</source>
        <translation>上層區域</translation>
    </message>
    <message>
        <source>About(&amp;A)</source>
        <translation>關於(&amp;A)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Hide Tree</source>
        <translation>隱藏樹狀圖</translation>
    </message>
    <message>
        <source>Show Tree</source>
        <translation>顯示樹狀圖</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隱藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>Area: %1 </source>
        <translation>區域：%1 </translation>
    </message>
    <message>
        <source>Devices Total: %1 </source>
        <translation>裝置總數：%1 </translation>
    </message>
    <message>
        <source>Unnormal: %1 </source>
        <translation>異常：%1 </translation>
    </message>
    <message>
        <source>Selected: %1 </source>
        <translation>已選取：%1 </translation>
    </message>
    <message>
        <source>User: %1 </source>
        <translation>使用者：%1 </translation>
    </message>
    <message>
        <source>Authority: %1 </source>
        <translation>權限：%1 </translation>
    </message>
    <message>
        <source>System Time: %1 </source>
        <translation>系統時間：%1 </translation>
    </message>
    <message>
        <source>Run Time: %1 </source>
        <translation>執行時間：%1 </translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>確定要結束嗎？</translation>
    </message>
    <message>
        <source>Please wait until last importing job finished!</source>
        <translation>請等待上一次匯入作業完成！</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>開啟檔案</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要取代它嗎？</translation>
    </message>
    <message>
        <source>Config file(*.ovcx);</source>
        <translation>設定檔(*.ovcx);</translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation>匯出完成！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>匯出失敗！</translation>
    </message>
    <message>
        <source>Please select right file</source>
        <translation>請選擇正確的檔案</translation>
    </message>
    <message>
        <source>Import successed, please restart the program.</source>
        <translation>匯入成功，請重新啟動程式。</translation>
    </message>
    <message>
        <source>Import failed, please select right file</source>
        <translation>匯入失敗，請選擇正確的檔案</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>Device IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>Mib</source>
        <translation>Mib</translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation>Full Area Name</translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation>Battery Number</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
</context>
<context>
    <name>MyConfirmBox</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文字標籤</translation>
    </message>
    <message>
        <source>CheckBox</source>
        <translation>核取方塊</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MyInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MyTreeWidget</name>
    <message>
        <source>Contain</source>
        <translation>包含</translation>
    </message>
    <message>
        <source>device</source>
        <translation>台裝置</translation>
    </message>
    <message>
        <source>unit in abnormal condition</source>
        <translation>台異常</translation>
    </message>
</context>
<context>
    <name>NetFinder</name>
    <message>
        <source>Search Device</source>
        <translation>搜尋裝置</translation>
    </message>
    <message>
        <source>Please wait... </source>
        <translation>請稍候... </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Get Adapter Error, Please checkup your system</source>
        <translation>無法取得網路介面卡，請檢查您的系統</translation>
    </message>
    <message>
        <source>Search Devices</source>
        <translation>搜尋裝置</translation>
    </message>
    <message>
        <source>Finded %1 Devices  </source>
        <translation>找到 %1 台裝置  </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>PCI Network card information lost.</source>
        <translation>找不到 PCI 網路卡資訊。</translation>
    </message>
    <message>
        <source>Please check up your network setting.</source>
        <translation>請檢查您的網路設定。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Battery Abnormal</source>
        <translation>電池異常</translation>
    </message>
    <message>
        <source>On Battery Mode</source>
        <translation>電池模式</translation>
    </message>
    <message>
        <source>Battery Low Capacity</source>
        <translation>電池容量低</translation>
    </message>
    <message>
        <source>Battery Useup</source>
        <translation>電池耗盡</translation>
    </message>
    <message>
        <source>Ups Temperature Abnormal</source>
        <translation>UPS 溫度異常</translation>
    </message>
    <message>
        <source>Input Abnormal</source>
        <translation>輸入異常</translation>
    </message>
    <message>
        <source>Output Abnormal</source>
        <translation>輸出異常</translation>
    </message>
    <message>
        <source>Output Overload</source>
        <translation>輸出過載</translation>
    </message>
    <message>
        <source>On Bypass Mode</source>
        <translation>旁路模式</translation>
    </message>
    <message>
        <source>Bypass Abnormal</source>
        <translation>旁路異常</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output</source>
        <translation>遠端關閉 UPS 輸出</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS</source>
        <translation>遠端關閉 UPS</translation>
    </message>
    <message>
        <source>Charger Abnormal</source>
        <translation>充電器異常</translation>
    </message>
    <message>
        <source>Ups Output Off</source>
        <translation>UPS 輸出關閉</translation>
    </message>
    <message>
        <source>Ups System Off</source>
        <translation>UPS 系統關閉</translation>
    </message>
    <message>
        <source>Fan Abnormal</source>
        <translation>風扇異常</translation>
    </message>
    <message>
        <source>Fuse Abnormal</source>
        <translation>保險絲異常</translation>
    </message>
    <message>
        <source>General Faults</source>
        <translation>一般故障</translation>
    </message>
    <message>
        <source>Diagnostic Test Fail</source>
        <translation>診斷測試失敗</translation>
    </message>
    <message>
        <source>Ups Communication Interrupt</source>
        <translation>UPS 通訊中斷</translation>
    </message>
    <message>
        <source>Input Power Pending</source>
        <translation>等待市電恢復</translation>
    </message>
    <message>
        <source>Shutdown Pending</source>
        <translation>即將關機</translation>
    </message>
    <message>
        <source>Immediate Shutdown</source>
        <translation>立即關機</translation>
    </message>
    <message>
        <source>Testing</source>
        <translation>測試中</translation>
    </message>
    <message>
        <source>Agent Communication Lost</source>
        <translation>代理通訊中斷</translation>
    </message>
    <message>
        <source>Temperature1 Over Max-value</source>
        <translation>溫度1 高於上限</translation>
    </message>
    <message>
        <source>Temperature1 Down Min-value</source>
        <translation>溫度1 低於下限</translation>
    </message>
    <message>
        <source>Humidity1  Over Max-value</source>
        <translation>濕度1 高於上限</translation>
    </message>
    <message>
        <source>Humidity1  Down Min-value</source>
        <translation>濕度1 低於下限</translation>
    </message>
    <message>
        <source>Temperature2 Over Max-value</source>
        <translation>溫度2 高於上限</translation>
    </message>
    <message>
        <source>Temperature2 Down Min-value</source>
        <translation>溫度2 低於下限</translation>
    </message>
    <message>
        <source>Humidity2  Over Max-value</source>
        <translation>濕度2 高於上限</translation>
    </message>
    <message>
        <source>Humidity2  Down Min-value</source>
        <translation>濕度2 低於下限</translation>
    </message>
    <message>
        <source>Temperature3 Over Max-value</source>
        <translation>溫度3 高於上限</translation>
    </message>
    <message>
        <source>Temperature3 Down Min-value</source>
        <translation>溫度3 低於下限</translation>
    </message>
    <message>
        <source>Humidity3  Over Max-value</source>
        <translation>濕度3 高於上限</translation>
    </message>
    <message>
        <source>Humidity3  Down Min-value</source>
        <translation>濕度3 低於下限</translation>
    </message>
    <message>
        <source>Temperature4 Over Max-value</source>
        <translation>溫度4 高於上限</translation>
    </message>
    <message>
        <source>Temperature4 Down Min-value</source>
        <translation>溫度4 低於下限</translation>
    </message>
    <message>
        <source>Humidity4  Over Max-value</source>
        <translation>濕度4 高於上限</translation>
    </message>
    <message>
        <source>Humidity4  Down Min-value</source>
        <translation>濕度4 低於下限</translation>
    </message>
    <message>
        <source>Module1 Communication Lost</source>
        <translation>模組1 通訊中斷</translation>
    </message>
    <message>
        <source>Module2 Communication Lost</source>
        <translation>模組2 通訊中斷</translation>
    </message>
    <message>
        <source>Module3 Communication Lost</source>
        <translation>模組3 通訊中斷</translation>
    </message>
    <message>
        <source>Module4 Communication Lost</source>
        <translation>模組4 通訊中斷</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>唯讀</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>讀寫</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理員</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Program is running.</source>
        <translation>程式正在執行。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Occurred Time</source>
        <translation>發生時間</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>裝置名稱</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation>事件描述</translation>
    </message>
    <message>
        <source>eid</source>
        <translation>事件 ID</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>站點</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/時間</translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation>來源 IP</translation>
    </message>
    <message>
        <source>Event ID</source>
        <translation>事件 ID</translation>
    </message>
    <message>
        <source>The file %1 cannot be used (%2).</source>
        <translation>無法使用檔案 %1（%2）。</translation>
    </message>
    <message>
        <source>The file before the last device import is %1.</source>
        <translation>最近一次匯入裝置之前的檔案為 %1。</translation>
    </message>
    <message>
        <source>The data folder %1 cannot be used: %2</source>
        <translation>資料存放資料夾 %1 無法使用：%2</translation>
    </message>
    <message>
        <source>Input Voltage(V)</source>
        <translation>輸入電壓(V)</translation>
    </message>
    <message>
        <source>Input Frequency(Hz)</source>
        <translation>輸入頻率(Hz)</translation>
    </message>
    <message>
        <source>Output Voltage(V)</source>
        <translation>輸出電壓(V)</translation>
    </message>
    <message>
        <source>Output Frequency(Hz)</source>
        <translation>輸出頻率(Hz)</translation>
    </message>
    <message>
        <source>Load(%)</source>
        <translation>負載(%)</translation>
    </message>
    <message>
        <source>Bypass Voltage(V)</source>
        <translation>旁路電壓(V)</translation>
    </message>
    <message>
        <source>Bypass Frequency(Hz)</source>
        <translation>旁路頻率(Hz)</translation>
    </message>
    <message>
        <source>Battery Voltage(V)</source>
        <translation>電池電壓(V)</translation>
    </message>
    <message>
        <source>Battery Current(A)</source>
        <translation>電池電流(A)</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>電池狀態</translation>
    </message>
</context>
<context>
    <name>QXlsx</name>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>a document type declaration</source>
        <translation>含有文件類型宣告</translation>
    </message>
    <message>
        <source>the root element is not &lt;%1&gt;</source>
        <translation>根元素不是 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>no root element</source>
        <translation>沒有根元素</translation>
    </message>
    <message>
        <source>a string item ends early</source>
        <translation>字串項目提前結束</translation>
    </message>
    <message>
        <source>a row past the last</source>
        <translation>列號超出最後一列</translation>
    </message>
    <message>
        <source>a row number that cannot be read</source>
        <translation>列號無法讀取</translation>
    </message>
    <message>
        <source>a cell that cannot be read</source>
        <translation>儲存格無法讀取</translation>
    </message>
    <message>
        <source>not a zip file</source>
        <translation>不是 zip 檔案</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>缺少 %1</translation>
    </message>
    <message>
        <source>%1 is damaged</source>
        <translation>%1 已損毀</translation>
    </message>
    <message>
        <source>%1 inflates to more than %2 bytes</source>
        <translation>%1 解壓縮後超過 %2 位元組</translation>
    </message>
    <message>
        <source>%1 is encrypted</source>
        <translation>%1 已加密</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>no workbook named</source>
        <translation>未指明活頁簿</translation>
    </message>
    <message>
        <source>a sheet without a name or part</source>
        <translation>有工作表沒有名稱或組件</translation>
    </message>
    <message>
        <source>a sheet of an unknown kind</source>
        <translation>有未知類型的工作表</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>%1: %2</source>
        <extracomment>Joins what is at fault (&quot;device 5&quot;) and what is wrong with it.</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>ReceiverDlg</name>
    <message>
        <source>Recipient email address:</source>
        <translation>收件者電子郵件地址：</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>篩選</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>取消全選</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation>電子郵件格式無效。</translation>
    </message>
</context>
<context>
    <name>SMSLogDialog</name>
    <message>
        <source>SMS Log</source>
        <translation>簡訊記錄</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>日期/時間</translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation>來源 IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>裝置名稱</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>電話號碼</translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation>事件描述</translation>
    </message>
    <message>
        <source>State</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>-</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation>IP 格式無效！</translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation>查詢條件錯誤</translation>
    </message>
    <message>
        <source>Please enter the correct format!</source>
        <translation>請輸入正確的格式！</translation>
    </message>
    <message>
        <source>Test Message</source>
        <translation>測試簡訊</translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation> 已確認</translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation> 已解除</translation>
    </message>
    <message>
        <source>Send Successful</source>
        <translation>傳送成功</translation>
    </message>
    <message>
        <source>Send Failed</source>
        <translation>傳送失敗</translation>
    </message>
    <message>
        <source>Modem Connect Failed</source>
        <translation>數據機連線失敗</translation>
    </message>
</context>
<context>
    <name>SMSReceiverDialog</name>
    <message>
        <source>SMS Receiver</source>
        <translation>簡訊收件者</translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation>電話號碼格式為「國碼＋號碼」，例如：要新增中國大陸的號碼 13333333333（國碼為 86），請輸入 8613333333333</translation>
    </message>
    <message>
        <source>Phone Number:</source>
        <translation>電話號碼：</translation>
    </message>
    <message>
        <source>EventSelected</source>
        <translation>選擇事件</translation>
    </message>
    <message>
        <source>Select ALL</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>取消全選</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Please input the phone number!</source>
        <translation>請輸入電話號碼！</translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation>電話號碼無效！</translation>
    </message>
    <message>
        <source>Phone number existed.</source>
        <translation>電話號碼已存在。</translation>
    </message>
</context>
<context>
    <name>SMSSendThread</name>
    <message>
        <source>Alarm</source>
        <translation>警報</translation>
    </message>
    <message>
        <source> cancel</source>
        <translation> 解除</translation>
    </message>
    <message>
        <source> deteted</source>
        <translation> 發生</translation>
    </message>
    <message>
        <source>at</source>
        <translation>於</translation>
    </message>
    <message>
        <source>Event %1</source>
        <translation>事件 %1</translation>
    </message>
    <message>
        <source>This is a test message from IP %1</source>
        <translation>這是來自 IP %1 的測試簡訊</translation>
    </message>
</context>
<context>
    <name>SMSSettingDialog</name>
    <message>
        <source>SMS Setting</source>
        <translation>簡訊設定</translation>
    </message>
    <message>
        <source>Phone List</source>
        <translation>電話清單</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>SMS Enable</source>
        <translation>啟用簡訊</translation>
    </message>
    <message>
        <source>Serial Name:</source>
        <translation>序列埠：</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>鮑率：</translation>
    </message>
    <message>
        <source>115200</source>
        <translation>115200</translation>
    </message>
    <message>
        <source>57600</source>
        <translation>57600</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>4800</source>
        <translation>4800</translation>
    </message>
    <message>
        <source>2400</source>
        <translation>2400</translation>
    </message>
    <message>
        <source>1200</source>
        <translation>1200</translation>
    </message>
    <message>
        <source>SMS Status</source>
        <translation>簡訊狀態</translation>
    </message>
    <message>
        <source>SMS Service Centre Number:</source>
        <translation>簡訊服務中心號碼：</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>軟體版本：</translation>
    </message>
    <message>
        <source>Manufacturerl:</source>
        <translation>製造商：</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型號：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>電信業者：</translation>
    </message>
    <message>
        <source>Signal Qualityl:</source>
        <translation>訊號品質：</translation>
    </message>
    <message>
        <source>Communication Status:</source>
        <translation>通訊狀態：</translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation>電話號碼格式為「國碼＋號碼」，例如：要新增中國大陸的號碼 13333333333（國碼為 86），請輸入 8613333333333</translation>
    </message>
    <message>
        <source>Test Phone No.:</source>
        <translation>測試電話號碼：</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>傳送</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Serial port close</source>
        <translation>序列埠已關閉</translation>
    </message>
    <message>
        <source>Serial port open failure</source>
        <translation>序列埠開啟失敗</translation>
    </message>
    <message>
        <source>Modem connection failure</source>
        <translation>數據機連線失敗</translation>
    </message>
    <message>
        <source>Communication OK</source>
        <translation>通訊正常</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected number?</source>
        <translation>確定要刪除所選的號碼嗎？</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please input the test phone NO.!</source>
        <translation>請輸入測試電話號碼！</translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation>電話號碼無效！</translation>
    </message>
</context>
<context>
    <name>SendEmail</name>
    <message>
        <source>Email</source>
        <translation>電子郵件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Device [%1] alarm detected.</source>
        <translation>裝置 [%1] 發生警報。</translation>
    </message>
    <message>
        <source>System alarm</source>
        <translation>系統警報</translation>
    </message>
    <message>
        <source> cancel</source>
        <translation> 解除</translation>
    </message>
    <message>
        <source> detected</source>
        <translation> 發生</translation>
    </message>
    <message>
        <source>at</source>
        <translation>於</translation>
    </message>
    <message>
        <source>Alarm Describe: </source>
        <translation>警報描述：</translation>
    </message>
    <message>
        <source>Email configuration fault.</source>
        <translation>電子郵件設定錯誤。</translation>
    </message>
    <message>
        <source>Receiver email address is NULL</source>
        <translation>收件者電子郵件地址為空白</translation>
    </message>
    <message>
        <source>Connection Failed.</source>
        <translation>連線失敗。</translation>
    </message>
    <message>
        <source>Authentification Failed.</source>
        <translation>驗證失敗。</translation>
    </message>
    <message>
        <source>Mail sending failed.</source>
        <translation>郵件傳送失敗。</translation>
    </message>
    <message>
        <source>Checkup your email configuration please.</source>
        <translation>請檢查您的電子郵件設定。</translation>
    </message>
    <message>
        <source>A simple email message</source>
        <translation>電子郵件測試訊息</translation>
    </message>
    <message>
        <source>This is a simple email message.</source>
        <translation>這是一封測試電子郵件。</translation>
    </message>
    <message>
        <source>Mail sending failed: Connection Failed.</source>
        <translation>郵件傳送失敗：連線失敗。</translation>
    </message>
    <message>
        <source>Mail sending failed: Authentification Failed.</source>
        <translation>郵件傳送失敗：驗證失敗。</translation>
    </message>
    <message>
        <source>The email was succesfully sent.</source>
        <translation>郵件已成功傳送。</translation>
    </message>
</context>
<context>
    <name>ShowForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>分頁 1</translation>
    </message>
    <message>
        <source>Real Data</source>
        <translation>即時資料</translation>
    </message>
    <message>
        <source>Real Chart</source>
        <translation>即時圖表</translation>
    </message>
    <message>
        <source>Real State</source>
        <translation>即時狀態</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>裝置資訊</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>環境</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Agent Lost</source>
        <translation>代理通訊中斷</translation>
    </message>
    <message>
        <source>UPS Lost</source>
        <translation>UPS 通訊中斷</translation>
    </message>
    <message>
        <source>UPS Alarm</source>
        <translation>UPS 警報</translation>
    </message>
    <message>
        <source>UPS Normal</source>
        <translation>UPS 正常</translation>
    </message>
</context>
<context>
    <name>SystemSettingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系統</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>通訊協定</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系統設定</translation>
    </message>
</context>
<context>
    <name>TempHumiForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Module 1</source>
        <translation>模組 1</translation>
    </message>
    <message>
        <source>State</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Temperature/State </source>
        <translation>溫度/狀態 </translation>
    </message>
    <message>
        <source>Humidity/State </source>
        <translation>濕度/狀態 </translation>
    </message>
    <message>
        <source>Module 2</source>
        <translation>模組 2</translation>
    </message>
    <message>
        <source>Module 3</source>
        <translation>模組 3</translation>
    </message>
    <message>
        <source>Module 4</source>
        <translation>模組 4</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>斷線</translation>
    </message>
    <message>
        <source>Over temp</source>
        <translation>溫度過高</translation>
    </message>
    <message>
        <source>Over humi</source>
        <translation>濕度過高</translation>
    </message>
    <message>
        <source>Low temp</source>
        <translation>溫度過低</translation>
    </message>
    <message>
        <source>Low humi</source>
        <translation>濕度過低</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>TransactionThread</name>
    <message>
        <source>Network Configuration has been successfully changed.</source>
        <translation>網路設定已成功變更。</translation>
    </message>
    <message>
        <source>SNMP card has reseted to factory default.</source>
        <translation>SNMP 卡已恢復原廠設定。</translation>
    </message>
    <message>
        <source>SNMP card reset authentification fail.</source>
        <translation>SNMP 卡重設驗證失敗。</translation>
    </message>
</context>
<context>
    <name>UserInfoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>使用者資訊</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>帳號：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Authority:</source>
        <translation>權限：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>新增使用者</translation>
    </message>
    <message>
        <source>Please input account name!</source>
        <translation>請輸入帳號名稱！</translation>
    </message>
    <message>
        <source>Account name is in wrong pattern, only letter, number and &apos;_&apos; allowed.</source>
        <translation>帳號名稱格式錯誤，只能使用英文字母、數字及 _，最多 31 個字元。</translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation>密碼不可包含 &quot; &apos; \ 及 /，且最多 31 個字元</translation>
    </message>
    <message>
        <source>This account already exist</source>
        <translation>此帳號已存在</translation>
    </message>
</context>
<context>
    <name>UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>User List</source>
        <translation>使用者清單</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>新增使用者</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>刪除使用者</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>變更密碼</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>使用者管理</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>帳號</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>權限</translation>
    </message>
    <message>
        <source>&apos;admin&apos; can&apos;t be deleted</source>
        <translation>無法刪除 &apos;admin&apos;</translation>
    </message>
    <message>
        <source>Delete will not be restored</source>
        <translation>刪除後將無法復原</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>是否繼續？</translation>
    </message>
</context>
<context>
    <name>UserPwdChangeDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>變更密碼</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>舊密碼</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>確認新密碼</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The passwords you typed do not match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation>密碼不可包含 &quot; &apos; \ 及 /</translation>
    </message>
    <message>
        <source>The old password you typed is not correct!</source>
        <translation>舊密碼不正確！</translation>
    </message>
    <message>
        <source>Modify password successed.</source>
        <translation>密碼變更成功。</translation>
    </message>
</context>
<context>
    <name>V3UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>USM Users</source>
        <translation>USM 使用者</translation>
    </message>
    <message>
        <source>Auth</source>
        <translation>驗證方式</translation>
    </message>
    <message>
        <source>Auth Password</source>
        <translation>驗證密碼</translation>
    </message>
    <message>
        <source>Priv</source>
        <translation>加密方式</translation>
    </message>
    <message>
        <source>Priv Password</source>
        <translation>加密密碼</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>新增使用者</translation>
    </message>
    <message>
        <source>Del User</source>
        <translation>刪除使用者</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>USM User</source>
        <translation>USM 使用者</translation>
    </message>
    <message>
        <source>Add User Dialog</source>
        <translation>新增使用者</translation>
    </message>
</context>
<context>
    <name>areaManageWidget</name>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>add sub area</source>
        <translation>新增子區域</translation>
    </message>
    <message>
        <source>edit area</source>
        <translation>編輯區域</translation>
    </message>
    <message>
        <source>delete area</source>
        <translation>刪除區域</translation>
    </message>
    <message>
        <source>set map</source>
        <translation>設定地圖</translation>
    </message>
    <message>
        <source>add device</source>
        <translation>新增裝置</translation>
    </message>
    <message>
        <source>add area</source>
        <translation>新增區域</translation>
    </message>
    <message>
        <source>update device</source>
        <translation>修改裝置</translation>
    </message>
    <message>
        <source>launch device</source>
        <translation>開啟裝置網頁</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Area exist already!</source>
        <translation>區域已存在！</translation>
    </message>
    <message>
        <source>Rename operation has fail.</source>
        <translation>重新命名失敗。</translation>
    </message>
    <message>
        <source>Please make sure this area is empty.</source>
        <translation>請確認此區域是空的。</translation>
    </message>
    <message>
        <source>Delete operation has fail.</source>
        <translation>刪除失敗。</translation>
    </message>
    <message>
        <source>The area could not be added.</source>
        <translation>無法新增區域。</translation>
    </message>
    <message>
        <source>The area could not be moved.</source>
        <translation>無法移動區域。</translation>
    </message>
</context>
<context>
    <name>areaShowForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>devInfoForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Agent information</source>
        <translation>代理資訊</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名稱：</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>軟體版本：</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Administrator:</source>
        <translation>管理員：</translation>
    </message>
    <message>
        <source>UPS information</source>
        <translation>UPS 資訊</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型號：</translation>
    </message>
    <message>
        <source>Manufacture By:</source>
        <translation>製造商：</translation>
    </message>
    <message>
        <source>UPS specified information</source>
        <translation>UPS 規格資訊</translation>
    </message>
    <message>
        <source>Rated Voltage:</source>
        <translation>額定電壓：</translation>
    </message>
    <message>
        <source>Rated Frequency:</source>
        <translation>額定頻率：</translation>
    </message>
</context>
<context>
    <name>iconShowForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>mapSettingDlg</name>
    <message>
        <source>Map Setting</source>
        <translation>地圖設定</translation>
    </message>
    <message>
        <source>File path:</source>
        <translation>檔案路徑：</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Directory creating failed.</source>
        <translation>建立資料夾失敗。</translation>
    </message>
    <message>
        <source>Map setting failed.</source>
        <translation>地圖設定失敗。</translation>
    </message>
</context>
<context>
    <name>newItemDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名稱：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter the name of the area.</source>
        <translation>請輸入區域名稱。</translation>
    </message>
    <message>
        <source>Area name is invalid, only letter, number and &apos;_&apos; accepted</source>
        <translation>區域名稱無效：不可包含 _ 以外的半形標點或符號（如 - . , / : @）</translation>
    </message>
    <message>
        <source>Name not accepted: %1</source>
        <translation>名稱無效：%1</translation>
    </message>
</context>
<context>
    <name>realChartForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Input_VOL_A</source>
        <translation>輸入電壓 A</translation>
    </message>
    <message>
        <source>Input_VOL_B</source>
        <translation>輸入電壓 B</translation>
    </message>
    <message>
        <source>Input_VOL_C</source>
        <translation>輸入電壓 C</translation>
    </message>
    <message>
        <source>Output_VOL_A</source>
        <translation>輸出電壓 A</translation>
    </message>
    <message>
        <source>Output_VOL_B</source>
        <translation>輸出電壓 B</translation>
    </message>
    <message>
        <source>Output_VOL_C</source>
        <translation>輸出電壓 C</translation>
    </message>
    <message>
        <source>Bypass_VOL_A</source>
        <translation>旁路電壓 A</translation>
    </message>
    <message>
        <source>Bypass_VOL_B</source>
        <translation>旁路電壓 B</translation>
    </message>
    <message>
        <source>Bypass_VOL_C</source>
        <translation>旁路電壓 C</translation>
    </message>
    <message>
        <source>BAT_Remain</source>
        <translation>電池剩餘電量</translation>
    </message>
    <message>
        <source>Load_A</source>
        <translation>負載 A</translation>
    </message>
    <message>
        <source>BAT_TEMP</source>
        <translation>電池溫度</translation>
    </message>
    <message>
        <source>Load_B</source>
        <translation>負載 B</translation>
    </message>
    <message>
        <source>Load_C</source>
        <translation>負載 C</translation>
    </message>
</context>
<context>
    <name>realDataForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>輸入</translation>
    </message>
    <message>
        <source>Line Bad</source>
        <translation>市電異常次數</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>電壓</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>頻率</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>電流</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>輸出</translation>
    </message>
    <message>
        <source>Output Source</source>
        <translation>輸出來源</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>負載</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>電池</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Seconds On Battery</source>
        <translation>電池供電時間</translation>
    </message>
    <message>
        <source>Minutes Remain</source>
        <translation>剩餘供電時間</translation>
    </message>
    <message>
        <source>0 min</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>Charge Remain</source>
        <translation>剩餘電量</translation>
    </message>
    <message>
        <source>0 %</source>
        <translation>0 %</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>溫度</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>旁路</translation>
    </message>
    <message>
        <source>none</source>
        <translation>無</translation>
    </message>
    <message>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>bypass</source>
        <translation>旁路</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>電池</translation>
    </message>
    <message>
        <source>booster</source>
        <translation>升壓</translation>
    </message>
    <message>
        <source>reducer</source>
        <translation>降壓</translation>
    </message>
    <message>
        <source>Battery Normal</source>
        <translation>電池正常</translation>
    </message>
    <message>
        <source>Battery Low</source>
        <translation>電池電量低</translation>
    </message>
    <message>
        <source>Battery Depleted</source>
        <translation>電池耗盡</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>realStateForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>UPS</source>
        <translation>UPS</translation>
    </message>
    <message>
        <source>Diagnostic Test Fail:</source>
        <translation>診斷測試失敗：</translation>
    </message>
    <message>
        <source>Temperature Abnormal:</source>
        <translation>溫度異常：</translation>
    </message>
    <message>
        <source>     General Faults:</source>
        <translation>     一般故障：</translation>
    </message>
    <message>
        <source>Immediate Shutdown:</source>
        <translation>立即關機：</translation>
    </message>
    <message>
        <source>UPS System Off:</source>
        <translation>UPS 系統關閉：</translation>
    </message>
    <message>
        <source>Communcation</source>
        <translation>通訊</translation>
    </message>
    <message>
        <source>        Testing:</source>
        <translation>        測試中：</translation>
    </message>
    <message>
        <source>Input Power Pending:</source>
        <translation>等待市電恢復：</translation>
    </message>
    <message>
        <source>Shutdown pending:</source>
        <translation>即將關機：</translation>
    </message>
    <message>
        <source>UPS Output Off:</source>
        <translation>UPS 輸出關閉：</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>電池</translation>
    </message>
    <message>
        <source>   Battery Abnormal:</source>
        <translation>   電池異常：</translation>
    </message>
    <message>
        <source>On Battery Mode:</source>
        <translation>電池模式：</translation>
    </message>
    <message>
        <source>Battery Low Voltage:</source>
        <translation>電池電壓低：</translation>
    </message>
    <message>
        <source>Battery Useup:</source>
        <translation>電池耗盡：</translation>
    </message>
    <message>
        <source>Input/Output</source>
        <translation>輸入/輸出</translation>
    </message>
    <message>
        <source> Input Abnormal:</source>
        <translation> 輸入異常：</translation>
    </message>
    <message>
        <source>Output Overload:</source>
        <translation>輸出過載：</translation>
    </message>
    <message>
        <source>Output Abnormal:</source>
        <translation>輸出異常：</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>On Bypass Mode:</source>
        <translation>旁路模式：</translation>
    </message>
    <message>
        <source>Bypass Abnormal:</source>
        <translation>旁路異常：</translation>
    </message>
    <message>
        <source>Fuse Abnormal:</source>
        <translation>保險絲異常：</translation>
    </message>
    <message>
        <source>Fan Abnormal:</source>
        <translation>風扇異常：</translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output:</source>
        <translation>遠端關閉 UPS 輸出：</translation>
    </message>
    <message>
        <source>    Remote Shutdown UPS:</source>
        <translation>    遠端關閉 UPS：</translation>
    </message>
    <message>
        <source>Charger Abnormal:</source>
        <translation>充電器異常：</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no </source>
        <translation>否 </translation>
    </message>
    <message>
        <source>normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>中斷</translation>
    </message>
</context>
<context>
    <name>snmpParamForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>SNMP Version:</source>
        <translation>SNMP 版本：</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Retry:</source>
        <translation>重試次數：</translation>
    </message>
    <message>
        <source>Timeout(s):</source>
        <translation>逾時(秒)：</translation>
    </message>
    <message>
        <source>SNMP Port:</source>
        <translation>SNMP 連接埠：</translation>
    </message>
    <message>
        <source>Trap Port:</source>
        <translation>Trap 連接埠：</translation>
    </message>
    <message>
        <source>SNMP V1/V2</source>
        <translation>SNMP V1/V2</translation>
    </message>
    <message>
        <source>Community:</source>
        <translation>社群名稱：</translation>
    </message>
    <message>
        <source>SNMP V3</source>
        <translation>SNMP V3</translation>
    </message>
    <message>
        <source>USM User:</source>
        <translation>USM 使用者：</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>安全等級：</translation>
    </message>
    <message>
        <source>Engine Name</source>
        <translation>引擎名稱</translation>
    </message>
    <message>
        <source>EngineID</source>
        <translation>引擎 ID</translation>
    </message>
    <message>
        <source>USM Config</source>
        <translation>USM 設定</translation>
    </message>
    <message>
        <source>Config USM User</source>
        <translation>設定 USM 使用者</translation>
    </message>
</context>
<context>
    <name>sysParamForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Name Display</source>
        <translation>顯示方式</translation>
    </message>
    <message>
        <source>Data Save Span</source>
        <translation>資料儲存間隔</translation>
    </message>
    <message>
        <source>minute(not less than 2)</source>
        <translation>分鐘（不少於 2）</translation>
    </message>
    <message>
        <source>Poll Span</source>
        <translation>輪詢間隔</translation>
    </message>
    <message>
        <source>second(not less than 5)</source>
        <translation>秒（不少於 5）</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>Run At System Up</source>
        <translation>開機時自動執行</translation>
    </message>
    <message>
        <source>Enable TimeServer</source>
        <translation>啟用時間伺服器</translation>
    </message>
    <message>
        <source>Enable Voice Alarm</source>
        <translation>啟用聲音警報</translation>
    </message>
    <message>
        <source>Listening Test</source>
        <translation>試聽</translation>
    </message>
    <message>
        <source>Enable Dialog Alarm</source>
        <translation>啟用彈出視窗警報</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名稱</translation>
    </message>
</context>
<context>
    <name>tableShowForm</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>State</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>裝置 IP</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>裝置名稱</translation>
    </message>
    <message>
        <source>Agent Name</source>
        <translation>代理名稱</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理員</translation>
    </message>
    <message>
        <source>Communication State</source>
        <translation>通訊狀態</translation>
    </message>
    <message>
        <source>Work State</source>
        <translation>工作狀態</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>電池溫度</translation>
    </message>
    <message>
        <source>Battery Capacity</source>
        <translation>電池容量</translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation>電池狀態</translation>
    </message>
    <message>
        <source>Utility</source>
        <translation>市電</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>負載</translation>
    </message>
    <message>
        <source>Input Voltage</source>
        <translation>輸入電壓</translation>
    </message>
    <message>
        <source>Output Voltage</source>
        <translation>輸出電壓</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>電池電壓</translation>
    </message>
    <message>
        <source>Input Frequency</source>
        <translation>輸入頻率</translation>
    </message>
    <message>
        <source>Output Frequency</source>
        <translation>輸出頻率</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>none</source>
        <translation>無</translation>
    </message>
    <message>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>bypass</source>
        <translation>旁路</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>電池</translation>
    </message>
    <message>
        <source>booster</source>
        <translation>升壓</translation>
    </message>
    <message>
        <source>reducer</source>
        <translation>降壓</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
</context>
</TS>
