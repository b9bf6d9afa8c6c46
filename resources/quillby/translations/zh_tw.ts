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
    <name>IPSetDlg</name>
    <message>
        <source>Network Config</source>
        <translation>網路設定</translation>
    </message>
    <message>
        <source>IP Configuration</source>
        <translation>IP 設定</translation>
    </message>
    <message>
        <source>Obtain IP by DHCP</source>
        <translation>透過 DHCP 取得 IP</translation>
    </message>
    <message>
        <source>Use Following Static IP</source>
        <translation>使用下列靜態 IP</translation>
    </message>
    <message>
        <source>Network Setting</source>
        <translation>網路設定</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>子網路遮罩：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>閘道：</translation>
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
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Please enter valid data.</source>
        <translation>請輸入有效的資料。</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>The default gateway is not on the same network segment (subnet) that is defined by the IP address and subnet mask. Do you want to save this configuration?</source>
        <translation>預設閘道不在 IP 位址和子網路遮罩所定義的網段（子網路）內。是否儲存此設定？</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Launch
Web   </source>
        <translation>開啟
網頁   </translation>
    </message>
    <message>
        <source>Network</source>
        <translation>網路</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就緒</translation>
    </message>
    <message>
        <source>Get Adapter Error, Please checkup your system, Error Code : </source>
        <translation>取得網路卡時發生錯誤，請檢查系統，錯誤代碼：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Can&apos;t find any PCI Network card .
Please check up your network setting</source>
        <translation>找不到任何 PCI 網路卡。
請檢查網路設定</translation>
    </message>
    <message>
        <source>searching...</source>
        <translation>正在搜尋...</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>search done</source>
        <translation>搜尋完成</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>PCI Network card information lost.
Please check up your network setting.</source>
        <translation>PCI 網路卡資訊遺失。
請檢查網路設定。</translation>
    </message>
    <message>
        <source>Firmware: %1</source>
        <translation>韌體：%1</translation>
    </message>
    <message>
        <source>Hardware: %1</source>
        <translation>硬體：%1</translation>
    </message>
    <message>
        <source>System Name: %1</source>
        <translation>系統名稱：%1</translation>
    </message>
    <message>
        <source>Administrator: %1</source>
        <translation>管理員：%1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
    <message>
        <source>please select target device.</source>
        <translation>請選擇目標裝置。</translation>
    </message>
    <message>
        <source>Set IP</source>
        <translation>設定 IP</translation>
    </message>
    <message>
        <source>this device do not support SetIP</source>
        <translation>此裝置不支援設定 IP</translation>
    </message>
    <message>
        <source>adapter index not found.</source>
        <translation>找不到網路卡。</translation>
    </message>
    <message>
        <source>Operation timed out, Network Configuration has not change.</source>
        <translation>操作逾時，網路設定未變更。</translation>
    </message>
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
    <message>
        <source>The firmware cannot be served, the card was not asked to update:
%1</source>
        <translation>無法提供韌體，未通知卡更新：
%1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Do you want to exit Quillby?</source>
        <translation>確定要結束 Quillby 嗎？</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpClient</name>
    <message>
        <source>RETR </source>
        <translation>RETR </translation>
    </message>
    <message>
        <source>the data connection was closed</source>
        <translation>資料連線已關閉</translation>
    </message>
    <message>
        <source>the file could not be read to its end</source>
        <translation>檔案無法讀到結尾</translation>
    </message>
    <message>
        <source>nothing acknowledged for %1 s</source>
        <translation>%1 秒內未收到任何確認</translation>
    </message>
    <message>
        <source>RETR %1 broke off after %2 of %3 bytes: %4</source>
        <translation>RETR %1 在 %3 位元組中傳送了 %2 位元組後中斷：%4</translation>
    </message>
    <message>
        <source>the control connection was closed</source>
        <translation>控制連線已關閉</translation>
    </message>
    <message>
        <source>RETR %1 broke off; how much of its %2 bytes arrived is unknown: %3</source>
        <translation>RETR %1 中斷，其 %2 位元組中已送達多少未知：%3</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpServ</name>
    <message>
        <source>Refused a connection from %1: only %2 may connect during the update</source>
        <translation>已拒絕來自 %1 的連線：更新期間只允許 %2 連線</translation>
    </message>
    <message>
        <source>Refused a connection from %1 at hardware address %2: the card is %3</source>
        <translation>已拒絕來自 %1（硬體位址 %2）的連線：該卡的硬體位址是 %3</translation>
    </message>
    <message>
        <source>Refused a connection from %1: the card&apos;s address could not be checked (%2)</source>
        <translation>已拒絕來自 %1 的連線：無法核實該卡位址背後的硬體（%2）</translation>
    </message>
</context>
<context>
    <name>MyMiniFtpThread</name>
    <message>
        <source>Client connect at </source>
        <translation>用戶端已連線：</translation>
    </message>
    <message>
        <source> disconnect</source>
        <translation> 已中斷連線</translation>
    </message>
    <message>
        <source>Ftp Server not started: %1</source>
        <translation>FTP 伺服器未啟動：%1</translation>
    </message>
    <message>
        <source>Devices claiming the card&apos;s address cannot be watched: %1</source>
        <translation>無法監看冒用該卡位址的裝置：%1</translation>
    </message>
    <message>
        <source>Hardware address %1 claims the card&apos;s address %2 (the card is %3); it is not answered</source>
        <translation>硬體位址 %1 冒用該卡的位址 %2（該卡的硬體位址是 %3），不予回應</translation>
    </message>
    <message>
        <source>The card&apos;s address %1 cannot be held at its hardware address: %2</source>
        <translation>無法將該卡的位址 %1 固定到其硬體位址：%2</translation>
    </message>
    <message>
        <source>The neighbour entry of %1 on %2 cannot be put back: %3</source>
        <translation>無法還原 %2 上 %1 的鄰居表項目：%3</translation>
    </message>
    <message>
        <source>Ftp Server cannot listen on port %1: %2</source>
        <translation>FTP 伺服器無法在連接埠 %1 上監聽：%2</translation>
    </message>
    <message>
        <source>Ftp Server Start</source>
        <translation>FTP 伺服器已啟動</translation>
    </message>
    <message>
        <source>Ftp Server Stop</source>
        <translation>FTP 伺服器已停止</translation>
    </message>
</context>
<context>
    <name>QObject</name>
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
    <name>ftpdlg</name>
    <message>
        <source>Another device claims the card&apos;s address %1, with hardware address %2, and is not served. While it holds that address the card may be unable to fetch its firmware: disconnect that device or give it another address, then close this window and upload again.</source>
        <translation>另一台裝置以硬體位址 %2 聲稱使用卡的位址 %1，不予服務。該裝置佔用此位址期間，卡可能無法取得韌體：請中斷該裝置的連線或為其更換位址，然後關閉此視窗並重新上傳。</translation>
    </message>
    <message>
        <source>Address in use</source>
        <translation>位址被佔用</translation>
    </message>
</context>
<context>
    <name>authDialog</name>
    <message>
        <source>User Authentification</source>
        <translation>使用者驗證</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>使用者名稱：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter your user name and password for this SNMP card.</source>
        <translation>請輸入此 SNMP 卡的使用者名稱和密碼。</translation>
    </message>
</context>
<context>
    <name>ftpdlg</name>
    <message>
        <source>Fireware Update</source>
        <translation>韌體更新</translation>
    </message>
    <message>
        <source>Update File Location:</source>
        <translation>更新檔案位置：</translation>
    </message>
    <message>
        <source>File Browser</source>
        <translation>檔案瀏覽</translation>
    </message>
    <message>
        <source>Double Click To Select File:</source>
        <translation>按兩下選擇檔案：</translation>
    </message>
    <message>
        <source>Remote Browser</source>
        <translation>遠端資訊</translation>
    </message>
    <message>
        <source>Complated</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上傳</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do not disconnect the network or turn
off the power while the firmware is 
being upgraded, to avoid unpredictable 
failures.</source>
        <translation>韌體更新期間，
請勿中斷網路，
也請勿關閉電源，
以免發生無法預期的故障。</translation>
    </message>
    <message>
        <source>The firmware file could not be copied to %1.</source>
        <translation>無法將韌體檔案複製到 %1。</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>正在上傳...</translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation>正在更新...</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Upgrade has complated.</source>
        <translation>更新已完成。</translation>
    </message>
    <message>
        <source>Fireware upgrading, please wait</source>
        <translation>韌體正在更新，請稍候</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Upgrade has failed.</source>
        <translation>更新失敗。</translation>
    </message>
    <message>
        <source>Upgrade has failed: the card did not receive the whole firmware file.
%1</source>
        <translation>更新失敗：卡未收到完整的韌體檔案。
%1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Program is already running.</source>
        <translation>程式已在執行。</translation>
    </message>
</context>
</TS>
