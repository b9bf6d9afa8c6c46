<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation type="unfinished">關於</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Event Description</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Self Test 10 Seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Test To Low Battery Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown UPS For</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wakeup UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart UPS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataLogDialog</name>
    <message>
        <source>Data Log</source>
        <translation type="unfinished">資料日誌</translation>
    </message>
    <message>
        <source>Equipment Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Voltage(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Frequency(Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Voltage(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Frequency(Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Voltage(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Frequency(Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Voltage(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Current(A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Temp(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Temp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>batteryNormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>batteryLow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>batteryDepleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceInfoDialog</name>
    <message>
        <source>Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIB:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Please input ip!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceManager</name>
    <message>
        <source>Device exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match max count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Adding Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added Devices: %1 successful, %2 existed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Please Click Device First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete device[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete history data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete event log</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceTable</name>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation type="unfinished">管理員</translation>
    </message>
    <message>
        <source>Communication State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmailSettingDialog</name>
    <message>
        <source>Email Setting</source>
        <translation type="unfinished">郵件設定</translation>
    </message>
    <message>
        <source>Email Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sender Email Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Authentification Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Email Server:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>( SMTP )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recipient Email Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Test Mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a recipient first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program do not support more then recipients</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm to delete %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port number is invaild.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save and apply SMTP setting to system?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please config user</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventConfirmDialog</name>
    <message>
        <source>Event Confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation type="unfinished">事件確認</translation>
    </message>
</context>
<context>
    <name>EventForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventLogDialog</name>
    <message>
        <source>Event Log</source>
        <translation type="unfinished">事件日誌</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP pattern is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search condition error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportDeviceThread</name>
    <message>
        <source>Please select right file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import finished!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mib</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total import %1 device!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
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
        <translation>離開</translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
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
        <translation>郵件設定</translation>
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
        <translation>離開</translation>
    </message>
    <message>
        <source>Device(&amp;D)</source>
        <translation>設備(&amp;D)</translation>
    </message>
    <message>
        <source>Launch Device</source>
        <translation>開啟設備網頁</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜尋設備</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>新增設備</translation>
    </message>
    <message>
        <source>Update Device</source>
        <translation>修改設備</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>刪除設備</translation>
    </message>
    <message>
        <source>Export Device</source>
        <translation>匯出設備</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>匯入設備</translation>
    </message>
    <message>
        <source>Event(&amp;E)</source>
        <translation>事件(&amp;E)</translation>
    </message>
    <message>
        <source>Voice Confirm</source>
        <translation>聲音確認</translation>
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
        <translation>修改密碼</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>使用者管理</translation>
    </message>
    <message>
        <source>Log(&amp;L)</source>
        <translation>日誌(&amp;L)</translation>
    </message>
    <message>
        <source>SMS Log</source>
        <translation>簡訊日誌</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>資料日誌</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>事件日誌</translation>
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
        <translation>隱藏樹</translation>
    </message>
    <message>
        <source>Show Tree</source>
        <translation>顯示樹</translation>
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
        <translation>設備總數：%1 </translation>
    </message>
    <message>
        <source>Unnormal: %1 </source>
        <translation>異常：%1 </translation>
    </message>
    <message>
        <source>Selected: %1 </source>
        <translation>已選：%1 </translation>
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
        <translation>確定要離開嗎？</translation>
    </message>
    <message>
        <source>Please wait until last importing job finished!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config file(*.ovcx);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select right file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import successed, please restart the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed, please select right file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mib</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Area Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MyConfirmBox</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CheckBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
</context>
<context>
    <name>MyInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unit in abnormal condition</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetFinder</name>
    <message>
        <source>Search Device</source>
        <translation type="unfinished">搜尋設備</translation>
    </message>
    <message>
        <source>Please wait... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">錯誤</translation>
    </message>
    <message>
        <source>Get Adapter Error, Please checkup your system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finded %1 Devices  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>PCI Network card information lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check up your network setting.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Battery Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Battery Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Low Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Useup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Temperature Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Overload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Bypass Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Output Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups System Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuse Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General Faults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic Test Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Communication Interrupt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Power Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediate Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module1 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module2 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module3 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module4 Communication Lost</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>eid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be used (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file before the last device import is %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReceiverDlg</name>
    <message>
        <source>Recipient email address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Invaild email formart.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SMSLogDialog</name>
    <message>
        <source>SMS Log</source>
        <translation type="unfinished">簡訊日誌</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SMSReceiverDialog</name>
    <message>
        <source>SMS Receiver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EventSelected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">錯誤</translation>
    </message>
    <message>
        <source>Please input the phone number!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone number existed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SMSSendThread</name>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> deteted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is a test message from IP %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SMSSettingDialog</name>
    <message>
        <source>SMS Setting</source>
        <translation type="unfinished">簡訊設定</translation>
    </message>
    <message>
        <source>Phone List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>115200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>57600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>38400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4800</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS Service Centre Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturerl:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal Qualityl:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Number:&quot;contry code + number&quot;, e.g.: To add number 13333333333 in China(contry code is 86), input 8613333333333</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Phone No.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Serial port close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial port open failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modem connection failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete the selected number?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input the test phone NO.!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone number is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SendEmail</name>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Device [%1] alarm detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Describe: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email configuration fault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver email address is NULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentification Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail sending failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkup your email configuration please.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A simple email message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is a simple email message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail sending failed: Connection Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail sending failed: Authentification Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The email was succesfully sent.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Normal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemSettingDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation type="unfinished">系統設定</translation>
    </message>
</context>
<context>
    <name>TempHumiForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature/State </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity/State </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over temp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over humi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low temp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low humi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransactionThread</name>
    <message>
        <source>Network Configuration has been successfully changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP card has reseted to factory default.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP card reset authentification fail.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserInfoDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authority:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input account name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account name is in wrong pattern, only letter, number and &apos;_&apos; allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This account already exist</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation type="unfinished">修改密碼</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation type="unfinished">使用者管理</translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished">帳號</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;admin&apos; can&apos;t be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete will not be restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserPwdChangeDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>The passwords you typed do not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password cannot contain &quot; &apos; \ and /</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The old password you typed is not correct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify password successed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>V3UserManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USM Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auth Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priv Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>USM User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add User Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>areaManageWidget</name>
    <message>
        <source>×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add sub area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edit area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>launch device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area exist already!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename operation has fail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please make sure this area is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete operation has fail.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>areaShowForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>devInfoForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Administrator:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacture By:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS specified information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rated Voltage:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rated Frequency:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>iconShowForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mapSettingDlg</name>
    <message>
        <source>Map Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directory creating failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map setting failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>newItemDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the name of the area.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area name is invalid, only letter, number and &apos;_&apos; accepted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>realChartForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input_VOL_A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input_VOL_B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input_VOL_C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output_VOL_A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output_VOL_B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output_VOL_C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass_VOL_A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass_VOL_B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass_VOL_C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAT_Remain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load_A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAT_TEMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load_B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load_C</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>realDataForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Bad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds On Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes Remain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charge Remain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bypass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>booster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reducer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Depleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>realStateForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic Test Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>     General Faults:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediate Shutdown:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS System Off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communcation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>        Testing:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Power Pending:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown pending:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPS Output Off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Battery Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Battery Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Low Voltage:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Useup:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input/Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Input Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Overload:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Bypass Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuse Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    Remote Shutdown UPS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger Abnormal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lost</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>smslog</name>
    <message>
        <source>Test Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modem Connect Failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>snmpParamForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeout(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trap Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP V1/V2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Community:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP V3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USM User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Engine Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EngineID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USM Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config USM User</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sysParamForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Save Span</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minute(not less than 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poll Span</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second(not less than 5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run At System Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable TimeServer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Voice Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listening Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Dialog Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tableShowForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
