; comment
# another
ItemCounts=3
[Other]
e=ASCII
<wlan>=1
[2.4GHz_Filter]
xFlt_80211g_filter_mac_add1=00:11:22:33:44:55
]0;t=1
SYS_Password= lead
